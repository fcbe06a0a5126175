#pragma once
// Owning handles for the SQLite objects the preview opens itself: the
// target's reading connection and the copy's connection are opened with
// flags and settings of their own, and their statements are finalized with
// them.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace velmarin::preview {

struct CloseConnection {
    void operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }
};
using ConnectionHandle = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Prepares the preview's own fixed SQL. Throws sqlite::Error.
StatementHandle prepareOwn(sqlite3* connection, std::string_view sql);

// Runs the preview's own statement that gives no rows. Throws sqlite::Error.
void runOwn(sqlite3* connection, std::string_view sql);

// The first column of the first row of the preview's own query. Throws sqlite::Error.
sqlite3_int64 integerOf(sqlite3* connection, std::string_view sql);

}  // namespace velmarin::preview
