#pragma once
// A failure of a database call, carrying the one error text used everywhere
// for what SQLite reports: the generic text of the result code, the
// connection's own message when it says more, the code in parentheses, and a
// busy marker for plain SQLITE_BUSY.

#include <stdexcept>
#include <string>

struct sqlite3;

namespace velmarin::sqlite {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // The error of a failing call on connection, from its current message.
    static Error fromConnection(sqlite3* connection, int code);
};

// A column of the current row that cannot be read into its field: a NULL, or
// a value that is not a whole number where one is read. The rest of the
// statement is unaffected, so a caller may skip the row and step on.
class ScanError : public Error {
public:
    using Error::Error;
};

// Builds the error text: sqlite3_errstr(code); then ": " and message when the
// message is given and differs from that text; then " (code)"; then
// " (SQLITE_BUSY)" when code is exactly 5.
std::string errorText(int code, const char* message);

}  // namespace velmarin::sqlite
