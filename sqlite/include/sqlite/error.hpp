#pragma once
// A failure reported by SQLite, carrying the one error text used everywhere:
// the generic text of the result code, the connection's own message when it
// says more, the code in parentheses, and a busy marker for plain SQLITE_BUSY.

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

// Builds the error text: sqlite3_errstr(code); then ": " and message when the
// message is given and differs from that text; then " (code)"; then
// " (SQLITE_BUSY)" when code is exactly 5.
std::string errorText(int code, const char* message);

}  // namespace velmarin::sqlite
