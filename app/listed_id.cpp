#include "app/listed_id.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "sqlite/conversions.hpp"

namespace velmarin {
namespace {

// The integer whose decimal digits are exactly text ("42", "-7"; not "+7",
// "007" or "4e1").
std::optional<std::int64_t> integerWritten(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    char digits[24];
    auto [digitsEnd, digitsError] = std::to_chars(digits, digits + sizeof digits, value);
    if (std::string_view(digits, static_cast<std::size_t>(digitsEnd - digits)) != text) return std::nullopt;
    return value;
}

// The real that a listing writes as exactly text ("1e+06", "2.5", "-Inf").
std::optional<double> realWritten(std::string_view text) {
    double value = 0;
    if (text == "+Inf") {
        value = std::numeric_limits<double>::infinity();
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    }
    if (sqlite::formatReal(value) != text) return std::nullopt;
    return value;
}

}  // namespace

void bindListedId(sqlite::Statement& statement, std::string_view id) {
    statement.bindText(1, id);
    if (auto integer = integerWritten(id)) statement.bindInteger(2, *integer);
    if (auto real = realWritten(id)) statement.bindReal(3, *real);
    statement.bindBlob(4, id);
}

}  // namespace velmarin
