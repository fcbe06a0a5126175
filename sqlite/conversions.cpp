#include "sqlite/conversions.hpp"

#include <charconv>
#include <cmath>

namespace velmarin::sqlite {

std::string formatReal(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    if (std::isnan(value)) return "NaN";

    // The scientific form without a precision holds the shortest round-trip
    // digits: "[-]d[.ddd]e±XX".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t exponentAt = scientific.find('e');
    int exponent = 0;
    std::string_view exponentText = scientific.substr(exponentAt + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    if (exponent < -4 || exponent >= 6) return std::string(scientific);

    // Plain form: the same digits with the decimal point moved into place.
    std::string_view mantissa = scientific.substr(0, exponentAt);
    bool negative = mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);

    std::string text = negative ? "-" : "";
    int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-integerDigits), '0');
        text += digits;
    } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
        text += digits;
        text.append(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    } else {
        text.append(digits, 0, static_cast<std::size_t>(integerDigits));
        text += '.';
        text.append(digits, static_cast<std::size_t>(integerDigits));
    }
    return text;
}

std::errc parseWholeNumber(std::string_view text, std::int64_t& out) {
    // One optional sign, then digits only: from_chars takes a "-" but not a
    // "+", and would stop quietly at the first non-digit.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::errc::invalid_argument;
    for (char c : digits)
        if (c < '0' || c > '9') return std::errc::invalid_argument;
    if (text.front() == '+') text.remove_prefix(1);

    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{}) return ec;
    out = value;
    return std::errc{};
}

std::string quoteValue(std::string_view value) {
    constexpr std::size_t kShown = 64;
    std::string quoted = "\"";
    for (unsigned char c : value.substr(0, kShown)) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    quoted += "\\x";
                    quoted += kHex[c >> 4];
                    quoted += kHex[c & 0xf];
                } else {
                    quoted += static_cast<char>(c);
                }
        }
    }
    quoted += '"';
    if (value.size() > kShown) quoted += "...";
    return quoted;
}

}  // namespace velmarin::sqlite
