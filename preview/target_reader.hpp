#pragma once
// The target database as the preview reads it: opened read-only, never
// written, asked only for its state and size and copied into a private
// database in memory.

#include <chrono>
#include <cstdint>
#include <string>

#include "handles.hpp"
#include "preview/effect.hpp"
#include "preview/limits.hpp"
#include "preview/target_preview.hpp"

namespace velmarin::preview {

class TargetReader {
public:
    // Opens path read-only (SQLITE_OPEN_READONLY, no creation, no URI
    // names). Throws sqlite::Error when the file cannot be opened.
    explicit TargetReader(const std::string& path);

    // Its state now: the data version on this connection and the file's
    // identity, size and time. Throws sqlite::Error.
    TargetState state();

    // The database's bytes: its pages times their size. Throws sqlite::Error,
    // also for a file that is not a database.
    std::int64_t databaseBytes();

    // A new database in memory holding the target's content as one of its
    // commits left it. A WAL target is read in one snapshot, which keeps
    // no writer waiting; a rollback-journal target as copyRollbackTarget
    // reads it. report says how it went. Throws sqlite::Error.
    ConnectionHandle copy(const Limits& limits, CopyReport& report);

private:
    using Clock = std::chrono::steady_clock;

    // A read-only connection to path whose busy handler notes in
    // waitingSince when it began to wait; without waitingSince it never
    // waits for a lock. Throws sqlite::Error.
    static ConnectionHandle openReadOnly(const std::string& path, Clock::time_point* waitingSince);
    // The busy handler of the target's connections: tries again every half
    // millisecond, for up to ten seconds.
    static int tryAgainSoon(void* waitingSince, int triesBefore);
    ConnectionHandle copyWalSnapshot();
    // Steps the backup from the target into destination to its end.
    void backupWhole(sqlite3* destination);

    std::string path_;
    Clock::time_point waitingSince_;
    ConnectionHandle connection_;
    // A second connection to a rollback-journal target, through which a
    // second thread reads half the file while the first holds its lock;
    // it never waits for its own.
    ConnectionHandle second_;
};

}  // namespace velmarin::preview
