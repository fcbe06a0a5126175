#include "sqlite/connection.hpp"

#include <thread>

#include <sqlite3.h>

#include "sqlite/error.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::sqlite {

namespace {

// How many virtual machine instructions run between two looks at whether the
// connection was interrupted: a few microseconds of work, and a cost lost in
// the instructions themselves.
constexpr int kInstructionsBetweenLooks = 1000;

}  // namespace

Connection::Connection(const std::string& path, std::chrono::milliseconds busyTimeout, Threading threading)
    : busyTimeout_(busyTimeout) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                      (threading == Threading::Serialized ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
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
    sqlite3_busy_handler(handle, &Connection::retryWhileLocked, this);
    // sqlite3_interrupt ends only the statements running when it is called;
    // this ends the later ones too.
    sqlite3_progress_handler(handle, kInstructionsBetweenLooks, &Connection::endWhenInterrupted, this);
    handle_ = handle;
}

int Connection::retryWhileLocked(void* self, int attemptsSoFar) {
    auto& connection = *static_cast<Connection*>(self);
    if (connection.interrupted()) return 0;
    const auto now = std::chrono::steady_clock::now();
    // SQLite counts from 0 at the first busy answer of each wait.
    if (attemptsSoFar == 0) connection.busySince_ = now;
    if (now - connection.busySince_ >= connection.busyTimeout_) return 0;
    std::this_thread::sleep_for(kLockRetryInterval);
    return 1;
}

int Connection::endWhenInterrupted(void* self) {
    return static_cast<Connection*>(self)->interrupted() ? 1 : 0;
}

void Connection::interrupt() noexcept {
    interrupted_.store(true, std::memory_order_relaxed);
    // Safe from any thread while the connection is open; it takes no lock.
    sqlite3_interrupt(handle_);
}

Connection::~Connection() {
    // close_v2 never fails for statements left open: it defers the close until
    // they are finalized.
    sqlite3_close_v2(handle_);
}

void Connection::execute(std::string_view sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

bool Connection::inTransaction() const noexcept {
    return sqlite3_get_autocommit(handle_) == 0;
}

std::int64_t Connection::changes() const noexcept {
    return sqlite3_changes64(handle_);
}

ConnectionHold::ConnectionHold(const Connection& connection) noexcept : mutex_(sqlite3_db_mutex(connection.handle())) {
    sqlite3_mutex_enter(mutex_);
}

ConnectionHold::~ConnectionHold() {
    sqlite3_mutex_leave(mutex_);
}

}  // namespace velmarin::sqlite
