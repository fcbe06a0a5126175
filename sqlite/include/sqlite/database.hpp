#pragma once
// A database handle: a pool of connections to one SQLite file, safe for use
// from many threads at once. Creating it touches nothing; the first call that
// needs a connection opens one, and idle connections stay open for reuse.
// Each statement runs on a connection of its own, taken from the pool for as
// long as the statement (or transaction) needs it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/connection.hpp"
#include "sqlite/error.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::sqlite {

class Database;

// A connection taken from the pool; it goes back when this object goes.
class PooledConnection {
public:
    PooledConnection(std::shared_ptr<Database> owner, std::unique_ptr<Connection> connection);
    ~PooledConnection();
    PooledConnection(PooledConnection&&) noexcept = default;
    PooledConnection& operator=(PooledConnection&&) = delete;

    // False once moved from.
    explicit operator bool() const noexcept { return connection_ != nullptr; }
    Connection& operator*() const noexcept { return *connection_; }
    Connection* operator->() const noexcept { return connection_.get(); }

private:
    std::shared_ptr<Database> owner_;  // keeps the pool alive while in use
    std::unique_ptr<Connection> connection_;
};

// A writing transaction on one connection, begun with "BEGIN IMMEDIATE": it
// takes the write lock at once, waiting for it within the busy timeout. A
// deferred begin would take it only at the first write, and a lock upgrade
// that meets another writer fails at once, since waiting could deadlock.
// If it is neither committed nor rolled back, it is rolled back when it goes.
class Transaction {
public:
    explicit Transaction(PooledConnection connection);
    ~Transaction();
    Transaction(Transaction&&) noexcept = default;

    // Runs one statement inside the transaction. Throws Error.
    void execute(std::string_view sql);

    // Prepares a statement to run inside the transaction, for one that runs
    // many times with different parameters. Throws Error.
    Statement prepare(std::string_view sql);

    // Rows changed by the last statement that finished inside it.
    std::int64_t changes() const noexcept { return connection_->changes(); }

    // Commits. Throws Error; SQLite may then leave the transaction open (a
    // commit that meets a lock), and rollback ends it.
    void commit();

    // Rolls back if the transaction is still open. The outcome is not
    // reported: a connection still inside a transaction afterwards is closed
    // by the pool instead of being reused.
    void rollback() noexcept;

private:
    PooledConnection connection_;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // Creates a handle on path without opening the file; its connections wait
    // up to busyTimeout for a lock. Throws Error when the SQLite library
    // cannot be initialised.
    static std::shared_ptr<Database> open(std::string path, std::chrono::milliseconds busyTimeout = kBusyTimeout);

    // Closes every connection (see close()).
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const noexcept { return path_; }

    // Checks the handle: takes a connection (opening the file if none is
    // idle) and runs "select 1" on it. Throws Error.
    void ping();

    // Takes an idle connection, or opens a new one. Throws Error when the
    // handle is closed or the file cannot be opened.
    PooledConnection acquire();

    // Begins a writing transaction on one connection. Throws Error.
    Transaction begin();

    // The file's data version, read on a connection of this handle kept for
    // that alone, which never writes: the number changes whenever any other
    // connection, of this process or another, commits a change, and only
    // then. Waits for a lock as a statement does, each call from its own
    // start, however many calls overlap. Throws Error.
    std::int64_t dataVersion();

    // Closes the idle connections now and each connection in use when it comes
    // back; later calls fail. Closing again does nothing.
    void close();
    bool isClosed() const;

    // Any thread: interrupts every connection open now (see
    // Connection::interrupt) and every one opened later, so that no statement
    // on this handle runs on or waits for a lock any more; for closing the
    // program while calls may be waiting on a lock held elsewhere. Takes no
    // lock a running statement holds.
    void interrupt();

    // Connections open now: idle, in use and the data version's own.
    std::size_t openConnections() const;

private:
    friend class PooledConnection;

    Database(std::string path, std::chrono::milliseconds busyTimeout);
    // Opens a connection that waits up to busyTimeout for a lock.
    std::unique_ptr<Connection> openConnection(std::chrono::milliseconds busyTimeout);
    // One try at the data version on the watcher, which does not wait for a
    // lock: nullopt when the file is locked, unless lastTry, when that
    // fails with the busy error as a wait that ran out does.
    std::optional<std::int64_t> readDataVersion(bool lastTry);
    // Takes back a connection; keeps it idle, or closes it.
    void release(std::unique_ptr<Connection> connection) noexcept;
    void discard(std::unique_ptr<Connection> connection) noexcept;

    const std::string path_;
    const std::chrono::milliseconds busyTimeout_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;  // guarded by mutex_
    bool closed_ = false;                            // guarded by mutex_
    std::mutex watcherMutex_;
    // Reads the data version and never waits for a lock; guarded by
    // watcherMutex_, which is held only for one try.
    std::unique_ptr<Connection> watcher_;
    // Every connection open, wherever it is; a connection leaves the list
    // before it is closed, so that interrupt never reaches a closed one.
    mutable std::mutex openMutex_;
    std::vector<Connection*> open_;  // guarded by openMutex_
    bool interrupted_ = false;       // guarded by openMutex_
};

}  // namespace velmarin::sqlite
