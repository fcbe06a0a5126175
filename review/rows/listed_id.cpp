#include "review/rows/listed_id.hpp"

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

std::string hexOfBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (unsigned char byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}

std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, value, 16);
        if (ec != std::errc{} || end != hex.data() + 2 * i + 2) return std::nullopt;
        bytes[i] = static_cast<char>(value);
    }
    return bytes;
}

}  // namespace velmarin
