#pragma once
// How stored values turn into the text and integer fields of a record.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace velmarin::sqlite {

// The shortest decimal text that reads back as the same double. It takes the
// exponent form ("1e+06", "1.5e-05") when the decimal exponent is below -4 or
// at least 6, the plain form otherwise ("100000", "0.0001", "1"). Infinities
// are "+Inf" and "-Inf".
std::string formatReal(double value);

// Reads a whole decimal number: an optional leading "+" or "-", then one or
// more digits and nothing else. Answers std::errc{} and sets out on success,
// std::errc::invalid_argument for any other text, and
// std::errc::result_out_of_range when the number does not fit in 64 bits.
std::errc parseWholeNumber(std::string_view text, std::int64_t& out);

// A stored value quoted for a log line: in double quotes, with quotes,
// backslashes and control characters escaped so the line stays whole, and cut
// after 64 bytes (marked "..."), since only its start helps to find the row.
std::string quoteValue(std::string_view value);

}  // namespace velmarin::sqlite
