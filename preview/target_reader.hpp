#pragma once
// The target database as the preview reads it: opened read-only, never
// written, asked only for its state and size and copied page by page into a
// private database in memory.

#include <chrono>
#include <cstdint>
#include <string>

#include "handles.hpp"
#include "preview/effect.hpp"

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

    // A new database in memory holding the target's content, copied
    // pagesPerStep pages at a time. In WAL mode the copy reads one snapshot
    // without keeping the target's writers waiting at all; otherwise each
    // piece holds the target's shared lock only while it is read, and a
    // copy that another writer changes starts again. Throws sqlite::Error.
    ConnectionHandle copy(int pagesPerStep);

    // How often a copy started again because a writer changed the target
    // between two of its pieces.
    int copyRestarts() const { return restarts_; }

private:
    // Steps the backup from the target into destination to its end, waiting
    // out the target's writers between pieces.
    void copyInPieces(sqlite3* destination, int pagesPerStep);

    std::string path_;
    ConnectionHandle connection_;
    int restarts_ = 0;
};

}  // namespace velmarin::preview
