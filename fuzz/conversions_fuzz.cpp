// The conversions of stored values into record fields. The input is read as
// a text for the whole-number reader and for a real number, and its first
// eight bytes as the bits of a double.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "sqlite/conversions.hpp"

namespace {

using velmarin::fuzz::require;

bool isWholeNumberText(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The decimal text of a whole-number text as std::to_string writes the same
// value: no "+", no leading zeros, and "0" for any zero.
std::string canonical(std::string_view text) {
    bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    std::size_t firstNonZero = text.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos) return "0";
    return (negative ? "-" : "") + std::string(text.substr(firstNonZero));
}

void checkWholeNumber(std::string_view text) {
    std::int64_t out = 12345;
    std::errc result = velmarin::sqlite::parseWholeNumber(text, out);
    if (!isWholeNumberText(text)) {
        require(result == std::errc::invalid_argument && out == 12345, "a text that is not a whole number is refused");
        return;
    }
    if (result == std::errc{}) {
        require(std::to_string(out) == canonical(text), "a whole number reads as its own value");
    } else {
        require(result == std::errc::result_out_of_range && out == 12345,
                "a whole number only fails when out of range");
        // Out of range: more digits than any 64-bit value, or beyond its
        // bounds at nineteen digits.
        std::string digits = canonical(text);
        if (digits.front() == '-') digits.erase(0, 1);
        require(digits.size() > 19 || (digits.size() == 19 && digits > "9223372036854775807"),
                "only a number beyond 64 bits is out of range");
    }
}

void checkReal(double value) {
    std::string text = velmarin::sqlite::formatReal(value);
    if (std::isnan(value)) {
        require(text == "NaN", "NaN is written NaN");
        return;
    }
    if (std::isinf(value)) {
        require(text == (value > 0 ? "+Inf" : "-Inf"), "infinities are written +Inf and -Inf");
        return;
    }
    char* end = nullptr;
    double back = std::strtod(text.c_str(), &end);
    require(end == text.c_str() + text.size(), "the text is one number");
    require(back == value && std::signbit(back) == std::signbit(value), "the text reads back as the same double");

    // The exponent form exactly for decimal exponents below -4 or from 6.
    bool exponentForm = text.find('e') != std::string::npos;
    if (value != 0) {
        int exponent = static_cast<int>(std::floor(std::log10(std::fabs(back))));
        // log10 may round across a power of ten; only clear cases are judged.
        bool clearlyPlain = exponent >= -3 && exponent <= 4;
        bool clearlyExponent = exponent <= -6 || exponent >= 7;
        if (clearlyPlain) require(!exponentForm, "numbers from 1e-4 below 1e6 are written plainly");
        if (clearlyExponent) require(exponentForm, "other numbers are written with an exponent");
    } else {
        require(!exponentForm, "zero is written plainly");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    checkWholeNumber(text);

    if (size >= sizeof(double)) {
        double bits;
        std::memcpy(&bits, data, sizeof bits);
        checkReal(bits);
    }
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str()) checkReal(parsed);
    return 0;
}
