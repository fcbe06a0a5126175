// Stored numbers as record text, and text as a whole number.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sqlite/conversions.hpp"

namespace velmarin {
namespace {

struct RealCase {
    double value;
    std::string text;
    // Test names show the number's text, not its bytes.
    friend void PrintTo(const RealCase& c, std::ostream* out) { *out << c.text; }
};

class RealAsText : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealAsText, IsTheShortestRoundTripText) {
    EXPECT_EQ(sqlite::formatReal(GetParam().value), GetParam().text);
}

TEST_P(RealAsText, ReadsBackAsTheSameNumber) {
    const RealCase& c = GetParam();
    EXPECT_EQ(std::strtod(c.text.c_str(), nullptr), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, RealAsText,
                         ::testing::Values(
                             // Exponent form from 1e+06 up and below 1e-04.
                             RealCase{1000000.0, "1e+06"}, RealCase{1.5e-05, "1.5e-05"}, RealCase{0.00001, "1e-05"},
                             RealCase{1234567.0, "1.234567e+06"}, RealCase{1e21, "1e+21"},
                             RealCase{1.5e300, "1.5e+300"}, RealCase{-2.5e-7, "-2.5e-07"}, RealCase{5e-324, "5e-324"},
                             RealCase{1.7976931348623157e308, "1.7976931348623157e+308"},
                             // Plain form in between, with no trailing ".0".
                             RealCase{1.0, "1"}, RealCase{100000.0, "100000"}, RealCase{999999.0, "999999"},
                             RealCase{123456.7, "123456.7"}, RealCase{0.0001, "0.0001"}, RealCase{0.000123, "0.000123"},
                             RealCase{0.1, "0.1"}, RealCase{1.0 / 3.0, "0.3333333333333333"}, RealCase{-2.5, "-2.5"},
                             RealCase{0.0, "0"}, RealCase{-0.0, "-0"},
                             RealCase{std::numeric_limits<double>::infinity(), "+Inf"},
                             RealCase{-std::numeric_limits<double>::infinity(), "-Inf"}));

struct WholeCase {
    std::string text;
    std::errc result;
    std::int64_t value;  // when result is success
    // Test names show the text, not its bytes.
    friend void PrintTo(const WholeCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.text); }
};

class WholeNumber : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumber, ParsesOnlySignAndDigits) {
    const WholeCase& c = GetParam();
    std::int64_t value = -12345;
    EXPECT_EQ(sqlite::parseWholeNumber(c.text, value), c.result) << '"' << c.text << '"';
    EXPECT_EQ(value, c.result == std::errc{} ? c.value : -12345) << "a failure leaves the field alone";
}

constexpr std::errc kOk{};
constexpr std::errc kInvalid = std::errc::invalid_argument;
constexpr std::errc kRange = std::errc::result_out_of_range;

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeNumber,
    ::testing::Values(WholeCase{"0", kOk, 0}, WholeCase{"42", kOk, 42}, WholeCase{"+5", kOk, 5},
                      WholeCase{"-3", kOk, -3}, WholeCase{"007", kOk, 7},
                      WholeCase{"9223372036854775807", kOk, std::numeric_limits<std::int64_t>::max()},
                      WholeCase{"-9223372036854775808", kOk, std::numeric_limits<std::int64_t>::min()},
                      WholeCase{"9223372036854775808", kRange, 0}, WholeCase{"-9223372036854775809", kRange, 0},
                      WholeCase{"", kInvalid, 0}, WholeCase{"+", kInvalid, 0}, WholeCase{"-", kInvalid, 0},
                      WholeCase{"+-5", kInvalid, 0}, WholeCase{"--5", kInvalid, 0}, WholeCase{" 5", kInvalid, 0},
                      WholeCase{"5 ", kInvalid, 0}, WholeCase{"1.0", kInvalid, 0}, WholeCase{"1.5", kInvalid, 0},
                      WholeCase{"1e+06", kInvalid, 0}, WholeCase{"0x10", kInvalid, 0}, WholeCase{"abc", kInvalid, 0},
                      WholeCase{std::string("1\0", 2), kInvalid, 0}));

}  // namespace
}  // namespace velmarin
