#include "sqlite/database.hpp"

#include <optional>
#include <thread>

#include <sqlite3.h>

namespace velmarin::sqlite {
namespace {

// Idle connections kept for reuse. More may be open at once while calls
// overlap; beyond this number they are closed when handed back, so a burst of
// calls does not leave many open files behind.
constexpr std::size_t kMaxIdleConnections = 2;

}  // namespace

PooledConnection::PooledConnection(std::shared_ptr<Database> owner, std::unique_ptr<Connection> connection)
    : owner_(std::move(owner)), connection_(std::move(connection)) {}

PooledConnection::~PooledConnection() {
    if (owner_ && connection_) owner_->release(std::move(connection_));
}

Transaction::Transaction(PooledConnection connection) : connection_(std::move(connection)) {
    connection_->execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::execute(std::string_view sql) {
    connection_->execute(sql);
}

Statement Transaction::prepare(std::string_view sql) {
    return Statement(*connection_, sql);
}

void Transaction::commit() {
    connection_->execute("commit");
}

void Transaction::rollback() noexcept {
    if (!connection_ || !connection_->inTransaction()) return;
    try {
        connection_->execute("rollback");
    } catch (const Error&) {
        // Left to the pool, which will not reuse a connection in a transaction.
    }
}

std::shared_ptr<Database> Database::open(std::string path, std::chrono::milliseconds busyTimeout) {
    int rc = sqlite3_initialize();
    if (rc != SQLITE_OK) throw Error(errorText(rc, nullptr));
    return std::shared_ptr<Database>(new Database(std::move(path), busyTimeout));
}

Database::Database(std::string path, std::chrono::milliseconds busyTimeout)
    : path_(std::move(path)), busyTimeout_(busyTimeout) {}

Database::~Database() {
    close();
}

void Database::ping() {
    PooledConnection connection = acquire();
    connection->execute("select 1");
}

PooledConnection Database::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) throw Error("sql: database is closed");
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return PooledConnection(shared_from_this(), std::move(connection));
        }
    }
    // Opening may take a while (file system); it runs outside the lock.
    return PooledConnection(shared_from_this(), openConnection(busyTimeout_));
}

std::unique_ptr<Connection> Database::openConnection(std::chrono::milliseconds busyTimeout) {
    auto connection = std::make_unique<Connection>(path_, busyTimeout);
    std::lock_guard lock(openMutex_);
    // Opened while the handle was being interrupted: interrupted too.
    if (interrupted_) connection->interrupt();
    open_.push_back(connection.get());
    return connection;
}

Transaction Database::begin() {
    return Transaction(acquire());
}

std::int64_t Database::dataVersion() {
    // Only the watcher's own numbers can be compared, so every call reads on
    // that one connection, and SQLite holds a connection's mutex for the
    // whole of a step, a lock wait in it included. A call that waited for a
    // lock there would make every other call wait for its wait to end before
    // starting its own. So the watcher never waits for a lock: each call
    // tries it, and while the file is locked sleeps outside it and tries
    // again, until its own wait is over.
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
    while (true) {
        const bool lastTry = std::chrono::steady_clock::now() >= deadline;
        if (std::optional<std::int64_t> version = readDataVersion(lastTry)) return *version;
        std::this_thread::sleep_for(kLockRetryInterval);
    }
}

std::optional<std::int64_t> Database::readDataVersion(bool lastTry) {
    std::lock_guard lock(watcherMutex_);
    if (!watcher_) {
        if (isClosed()) throw Error("sql: database is closed");
        watcher_ = openConnection(std::chrono::milliseconds::zero());
    }
    Statement statement(*watcher_, "PRAGMA data_version");
    const int rc = sqlite3_step(statement.handle());
    if ((rc & 0xFF) == SQLITE_BUSY && !lastTry) return std::nullopt;
    if (rc == SQLITE_DONE) throw Error(errorText(SQLITE_ERROR, "data_version gave no row"));
    if (rc != SQLITE_ROW) throw Error::fromConnection(watcher_->handle(), rc);
    std::int64_t version = 0;
    statement.scanColumn(0, version);
    return version;
}

void Database::close() {
    std::vector<std::unique_ptr<Connection>> closing;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        closing.swap(idle_);
    }
    for (auto& connection : closing) discard(std::move(connection));
    std::lock_guard lock(watcherMutex_);
    if (watcher_) discard(std::move(watcher_));
}

void Database::interrupt() {
    std::lock_guard lock(openMutex_);
    interrupted_ = true;
    for (Connection* connection : open_) connection->interrupt();
}

std::size_t Database::openConnections() const {
    std::lock_guard lock(openMutex_);
    return open_.size();
}

bool Database::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void Database::release(std::unique_ptr<Connection> connection) noexcept {
    // A connection must never carry an open transaction into the next
    // statement, whose changes would then never be committed.
    if (connection->inTransaction()) {
        try {
            connection->execute("rollback");
        } catch (const Error&) {
        }
        if (connection->inTransaction()) return discard(std::move(connection));
    }
    {
        std::lock_guard lock(mutex_);
        if (!closed_ && idle_.size() < kMaxIdleConnections) {
            idle_.push_back(std::move(connection));
            return;
        }
    }
    discard(std::move(connection));
}

void Database::discard(std::unique_ptr<Connection> connection) noexcept {
    {
        std::lock_guard lock(openMutex_);
        std::erase(open_, connection.get());
    }
    connection.reset();
}

}  // namespace velmarin::sqlite
