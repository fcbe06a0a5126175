/*
 * Builds the database for a soak and reads it back afterwards, each step on a connection of its
 * own that closes when the function ends. Creation clears leftovers, sets the journal mode and
 * then fills the table in one transaction. The two reading functions open the file read-only and
 * do not create it, so it must exist by then.
 */
#include "soak_file.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace velmarin::soak {
namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Handle open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails, and it has to be closed too,
    // so the handle takes it before the result is checked.
    Handle handle(db, &sqlite3_close);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path + ": " + sqlite3_errstr(rc));
    // Waits up to 10 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 10000);
    return handle;
}

void run(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, because the message is gone after sqlite3_free.
        std::string text = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(sql.substr(0, 60) + ": " + text);
    }
}

// "INSERT ... SELECT" over a counter: rows prefix0 .. prefix<count-1>.
std::string seedRows(const char* prefix, int count, int approved) {
    // The counter starts at 0 and steps while x is below count - 1, so a count of 200 gives 0 to
    // 199. Its first row comes without a test, so count must be at least 1. The prefix goes into
    // the SQL as it is and must hold no quote.
    return "INSERT INTO Approval (id, query, approved) "
           "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < " +
           std::to_string(count - 1) + ") SELECT '" + prefix + "' || x, 'SELECT * FROM orders WHERE id = ' || x, " +
           std::to_string(approved) + " FROM n;";
}

}  // namespace

const char* nameOf(JournalMode mode) {
    return mode == JournalMode::Wal ? "WAL" : "rollback journal";
}

void createSoakFile(const std::string& path, JournalMode mode) {
    // SQLite could take a leftover journal or WAL as belonging to the new file, so these go as
    // well. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
    Handle db = open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Must come before BEGIN, as SQLite does not switch to or from WAL inside a transaction. WAL
    // mode is kept in the file, so later connections use it too.
    run(db.get(), mode == JournalMode::Wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
    run(db.get(),
        "BEGIN;"
        "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT NOT NULL, approved INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO Approval VALUES ('" +
            std::string(kPendingSentinel) +
            "', 'SELECT 1', 0);"
            "INSERT INTO Approval VALUES ('" +
            std::string(kApprovedSentinel) + "', 'SELECT 2', 1);" + seedRows("s", kSeedPending, 0) +
            seedRows("a", kSeedApproved, 1) + "COMMIT;");
}

std::unordered_map<std::string, std::int64_t> readRows(const std::string& path) {
    Handle db = open(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT id, approved FROM Approval", -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot read the rows: ") + sqlite3_errmsg(db.get()));
    std::unordered_map<std::string, std::int64_t> rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     sqlite3_column_int64(statement, 1));
    sqlite3_finalize(statement);
    // The loop stops at anything that is not a row, so only SQLITE_DONE shows that the map is
    // complete.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("reading the rows failed: ") + sqlite3_errstr(rc));
    return rows;
}

std::string integrityCheck(const std::string& path) {
    Handle db = open(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db.get());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // A damaged file can answer with several rows, which are joined into one line.
        if (!answer.empty()) answer += "; ";
        answer += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return answer;
}

}  // namespace velmarin::soak
