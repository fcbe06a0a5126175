#include "sqlite/connection.hpp"

#include <sqlite3.h>

#include "sqlite/error.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::sqlite {

Connection::Connection(const std::string& path, std::chrono::milliseconds busyTimeout) {
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a handle even when the open fails; its message
        // belongs in the error and it must still be closed.
        Error error = Error::fromConnection(handle, rc);
        sqlite3_close_v2(handle);
        throw error;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));
    handle_ = handle;
}

Connection::~Connection() {
    // close_v2 never fails for statements left open: it defers the close until
    // they are finalized.
    sqlite3_close_v2(handle_);
}

void Connection::execute(std::string_view sql, std::initializer_list<std::string_view> textParameters) {
    Statement statement(*this, sql);
    int index = 1;
    for (std::string_view parameter : textParameters) statement.bindText(index++, parameter);
    while (statement.step()) {
    }
}

bool Connection::inTransaction() const noexcept {
    return sqlite3_get_autocommit(handle_) == 0;
}

std::int64_t Connection::changes() const noexcept {
    return sqlite3_changes64(handle_);
}

}  // namespace velmarin::sqlite
