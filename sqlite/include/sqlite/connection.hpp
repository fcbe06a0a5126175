#pragma once
// One open SQLite connection, closed when the object goes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_mutex;

namespace velmarin::sqlite {

// How long every connection waits for a lock held by another connection or
// process before a statement fails with the busy error: long enough to ride
// out another writer's commits, short enough that a lock held for good is
// reported while the user still waits for the answer.
inline constexpr std::chrono::milliseconds kBusyTimeout{5000};

// How long a locked step sleeps before it tries again. A writer that commits
// in a loop frees the lock only for moments between its transactions, so
// the waiter has to look often: SQLite's own busy timeout sleeps up to 100 ms
// between tries and, beside such a writer, mostly waits out its whole time.
inline constexpr std::chrono::microseconds kLockRetryInterval{200};

// Who may use a connection at once. Serialized: any threads, each call
// taking the connection's lock. OneThreadAtATime: one thread at a time,
// which the owner guarantees (by a lock of its own, say); SQLite's calls
// then take no lock, a saving of a dozen lock pairs per row written or read
// in bulk. interrupt() is safe from any thread either way.
enum class Threading { Serialized, OneThreadAtATime };

class Connection {
public:
    // Opens path read-write (SQLite falls back to read-only by itself),
    // creating a missing file, with URI names and the threading mode given,
    // then switches on extended result codes and sets busyTimeout: a
    // statement that meets a lock held elsewhere waits up to that long for it
    // before failing with the busy error, trying again every few hundred
    // microseconds. No pragma is run. Throws Error when the file cannot be
    // opened.
    Connection(const std::string& path, std::chrono::milliseconds busyTimeout,
               Threading threading = Threading::Serialized);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const noexcept { return handle_; }

    // Runs one statement that gives no rows. Throws Error.
    void execute(std::string_view sql);

    // True while a transaction begun on this connection is still open.
    bool inTransaction() const noexcept;

    // Rows changed by the last INSERT, UPDATE or DELETE that finished here.
    std::int64_t changes() const noexcept;

    // Any thread: ends the statement running on this connection at once,
    // a wait for a lock included, and every later step within a few
    // microseconds of work or at its first lock wait; no statement can be
    // prepared on it any more. The program closes with it without waiting
    // on a lock held elsewhere. For good: nothing undoes it.
    void interrupt() noexcept;
    bool interrupted() const noexcept { return interrupted_.load(std::memory_order_relaxed); }

private:
    // SQLite's busy handler: whether to try the locked step once more.
    static int retryWhileLocked(void* connection, int attemptsSoFar);
    // SQLite's progress handler: whether to end the running statement.
    static int endWhenInterrupted(void* connection);

    sqlite3* handle_ = nullptr;
    std::chrono::milliseconds busyTimeout_;
    std::chrono::steady_clock::time_point busySince_;
    std::atomic<bool> interrupted_{false};
};

// Holds a connection's lock on this thread for a run of calls, as the one
// user of a serialized connection may: each SQLite call then takes the lock
// again as its holder, without the atomic operations of taking it anew,
// which a read of a million rows, several calls a row, would otherwise pay
// for several million times. Another thread that calls on the connection
// meanwhile waits for the hold to end; interrupt() does not. Nothing on a
// connection opened OneThreadAtATime, which has no lock.
class ConnectionHold {
public:
    explicit ConnectionHold(const Connection& connection) noexcept;
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold&) = delete;
    ConnectionHold& operator=(const ConnectionHold&) = delete;

private:
    sqlite3_mutex* mutex_;
};

}  // namespace velmarin::sqlite
