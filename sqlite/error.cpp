#include "sqlite/error.hpp"

#include <sqlite3.h>

namespace velmarin::sqlite {

std::string errorText(int code, const char* message) {
    std::string text = sqlite3_errstr(code);
    if (message != nullptr && text != message) {
        text += ": ";
        text += message;
    }
    text += " (" + std::to_string(code) + ")";
    if (code == SQLITE_BUSY) text += " (SQLITE_BUSY)";
    return text;
}

Error Error::fromConnection(sqlite3* connection, int code) {
    return Error(errorText(code, connection != nullptr ? sqlite3_errmsg(connection) : nullptr));
}

}  // namespace velmarin::sqlite
