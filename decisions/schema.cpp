#include "schema.hpp"

#include <array>
#include <set>
#include <string>

#include "decisions/decision_log.hpp"
#include "decisions/entry.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// The tables of the first file format (version 1): the entries, each
// holding every field; the batches, one row per append, which an outcome
// names; and the outcomes. A new log is made in this form and then moved
// to the current one, the same way as a log written by an earlier version
// of the program. Nothing in any of the tables is ever changed or removed:
// the triggers refuse it, whoever asks.
constexpr const char* kCreateVersion1 = R"sql(
CREATE TABLE decision (
    seq INTEGER PRIMARY KEY,
    time_ms INTEGER NOT NULL,
    user_name TEXT NOT NULL,
    host_name TEXT NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('approve', 'reject', 'approve-all', 'approve-all-but-high')),
    batch_id TEXT NOT NULL,
    file_path TEXT NOT NULL,
    row_id_class TEXT NOT NULL CHECK (row_id_class IN ('integer', 'real', 'text', 'blob')),
    row_id BLOB NOT NULL,
    query TEXT NOT NULL,
    query_sha256 TEXT NOT NULL,
    reason TEXT NOT NULL,
    app_version TEXT NOT NULL,
    prev_hash TEXT NOT NULL,
    entry_hash TEXT NOT NULL
);
CREATE TABLE decision_batch (
    batch_id TEXT PRIMARY KEY,
    first_seq INTEGER NOT NULL,
    last_seq INTEGER NOT NULL
);
CREATE TABLE batch_outcome (
    batch_id TEXT PRIMARY KEY REFERENCES decision_batch (batch_id),
    outcome TEXT NOT NULL CHECK (outcome IN ('done', 'abandoned')),
    time_ms INTEGER NOT NULL
);
CREATE TRIGGER decision_no_update BEFORE UPDATE ON decision
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be changed'); END;
CREATE TRIGGER decision_no_delete BEFORE DELETE ON decision
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be removed'); END;
CREATE TRIGGER decision_batch_no_update BEFORE UPDATE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be changed'); END;
CREATE TRIGGER decision_batch_no_delete BEFORE DELETE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be removed'); END;
CREATE TRIGGER batch_outcome_no_update BEFORE UPDATE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be changed'); END;
CREATE TRIGGER batch_outcome_no_delete BEFORE DELETE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be removed'); END;
)sql";

// From version 1 to 2. The entries written so far stay as they are, with
// their hashes, in decision_v1 (its triggers follow it). A batch's row now
// holds the fields its entries share: the rows of the batches written so
// far take them from their first entry. New entries go to decision_entry,
// which holds only what differs from entry to entry, hashes as their 32
// bytes. Its CHECK compares the class with each word in turn: SQLite
// checks "IN (four words)" by building a temporary index of the words for
// every row inserted, which took most of a bulk action's time. The view
// decision shows every entry of both tables with every field, in the first
// format's columns, for readers of the log; a form 2 entry's prev_hash is
// the previous entry's hash (zeros for the first entry, empty when the
// previous entry is missing). Each of its columns has the same affinity
// in both halves (hence the CASTs to TEXT): only then does SQLite read a
// query on the view as a query on each table, filtered and ordered there,
// computing no column the query does not ask for.
constexpr const char* kMigrateToVersion2 = R"sql(
ALTER TABLE decision RENAME TO decision_v1;
DROP TRIGGER decision_batch_no_update;
DROP TRIGGER decision_batch_no_delete;
CREATE TABLE decision_batch_v2 (
    batch_no INTEGER PRIMARY KEY,
    batch_id TEXT NOT NULL UNIQUE,
    first_seq INTEGER NOT NULL,
    last_seq INTEGER NOT NULL,
    time_ms INTEGER NOT NULL,
    user_name TEXT NOT NULL,
    host_name TEXT NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('approve', 'reject', 'approve-all', 'approve-all-but-high')),
    file_path TEXT NOT NULL,
    reason TEXT NOT NULL,
    app_version TEXT NOT NULL
);
INSERT INTO decision_batch_v2
    (batch_id, first_seq, last_seq, time_ms, user_name, host_name, action, file_path, reason, app_version)
SELECT b.batch_id, b.first_seq, b.last_seq, d.time_ms, d.user_name, d.host_name, d.action, d.file_path, d.reason,
       d.app_version
FROM decision_batch b
JOIN decision_v1 d ON d.seq = (SELECT min(f.seq) FROM decision_v1 f WHERE f.seq BETWEEN b.first_seq AND b.last_seq)
ORDER BY b.first_seq;
DROP TABLE decision_batch;
ALTER TABLE decision_batch_v2 RENAME TO decision_batch;
CREATE TABLE decision_entry (
    seq INTEGER PRIMARY KEY,
    batch_no INTEGER NOT NULL REFERENCES decision_batch (batch_no),
    row_id_class TEXT NOT NULL
        CHECK (row_id_class = 'integer' OR row_id_class = 'real' OR row_id_class = 'text' OR row_id_class = 'blob'),
    row_id BLOB NOT NULL,
    query TEXT NOT NULL,
    query_sha256 BLOB NOT NULL,
    entry_hash BLOB NOT NULL
);
CREATE VIEW decision AS
SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, query, query_sha256,
       reason, app_version, prev_hash, entry_hash
FROM decision_v1
UNION ALL
SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, e.row_id,
       e.query, CAST(lower(hex(e.query_sha256)) AS TEXT), b.reason, b.app_version,
       CAST(coalesce((SELECT lower(hex(p.entry_hash)) FROM decision_entry p WHERE p.seq = e.seq - 1),
                     (SELECT p.entry_hash FROM decision_v1 p WHERE p.seq = e.seq - 1),
                     CASE WHEN e.seq = 1 THEN '0000000000000000000000000000000000000000000000000000000000000000'
                          ELSE '' END) AS TEXT),
       CAST(lower(hex(e.entry_hash)) AS TEXT)
FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no;
CREATE TRIGGER decision_batch_no_update BEFORE UPDATE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be changed'); END;
CREATE TRIGGER decision_batch_no_delete BEFORE DELETE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be removed'); END;
CREATE TRIGGER decision_entry_no_update BEFORE UPDATE ON decision_entry
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be changed'); END;
CREATE TRIGGER decision_entry_no_delete BEFORE DELETE ON decision_entry
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be removed'); END;
)sql";

// From version 2 to 3: a take-back of a decision is logged as a batch of
// its own, action 'undo', whose row names the entry it takes back
// (undoes; NULL for every other batch). SQLite cannot change a CHECK in
// place, so the batches' table is made again with the batches as written,
// and the view, which reads it, with it; the view also shows undoes.
constexpr const char* kMigrateToVersion3 = R"sql(
DROP VIEW decision;
DROP TRIGGER decision_batch_no_update;
DROP TRIGGER decision_batch_no_delete;
CREATE TABLE decision_batch_v3 (
    batch_no INTEGER PRIMARY KEY,
    batch_id TEXT NOT NULL UNIQUE,
    first_seq INTEGER NOT NULL,
    last_seq INTEGER NOT NULL,
    time_ms INTEGER NOT NULL,
    user_name TEXT NOT NULL,
    host_name TEXT NOT NULL,
    action TEXT NOT NULL
        CHECK (action IN ('approve', 'reject', 'approve-all', 'approve-all-but-high', 'undo')),
    file_path TEXT NOT NULL,
    reason TEXT NOT NULL,
    app_version TEXT NOT NULL,
    undoes INTEGER CHECK ((action = 'undo') = (undoes IS NOT NULL))
);
INSERT INTO decision_batch_v3
    (batch_no, batch_id, first_seq, last_seq, time_ms, user_name, host_name, action, file_path, reason, app_version)
SELECT batch_no, batch_id, first_seq, last_seq, time_ms, user_name, host_name, action, file_path, reason, app_version
FROM decision_batch ORDER BY batch_no;
DROP TABLE decision_batch;
ALTER TABLE decision_batch_v3 RENAME TO decision_batch;
CREATE VIEW decision AS
SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, query, query_sha256,
       reason, app_version, prev_hash, entry_hash, CAST(NULL AS INTEGER) AS undoes
FROM decision_v1
UNION ALL
SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, e.row_id,
       e.query, CAST(lower(hex(e.query_sha256)) AS TEXT), b.reason, b.app_version,
       CAST(coalesce((SELECT lower(hex(p.entry_hash)) FROM decision_entry p WHERE p.seq = e.seq - 1),
                     (SELECT p.entry_hash FROM decision_v1 p WHERE p.seq = e.seq - 1),
                     CASE WHEN e.seq = 1 THEN '0000000000000000000000000000000000000000000000000000000000000000'
                          ELSE '' END) AS TEXT),
       CAST(lower(hex(e.entry_hash)) AS TEXT), b.undoes
FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no;
CREATE TRIGGER decision_batch_no_update BEFORE UPDATE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be changed'); END;
CREATE TRIGGER decision_batch_no_delete BEFORE DELETE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be removed'); END;
)sql";

// From version 3 to 4. The log gets an identity of its own: the
// application id in the file's header, which tells the log from any other
// program's database before a table is read, and a random id made once,
// which a checkpoint names so that it is never taken for another log's.
// An outcome may now be unknown: a batch settled when the reviewed file no
// longer holds its rows, so that nothing tells whether it was made. SQLite
// cannot change a CHECK, so the outcomes move into a table with the new one.
constexpr const char* kMigrateToVersion4 = R"sql(
CREATE TABLE log_identity (
    log_id TEXT NOT NULL
);
INSERT INTO log_identity (log_id) VALUES (?1);
CREATE TRIGGER log_identity_no_update BEFORE UPDATE ON log_identity
BEGIN SELECT RAISE(ABORT, 'the decision log''s identity cannot be changed'); END;
CREATE TRIGGER log_identity_no_delete BEFORE DELETE ON log_identity
BEGIN SELECT RAISE(ABORT, 'the decision log''s identity cannot be removed'); END;
CREATE TRIGGER log_identity_once BEFORE INSERT ON log_identity
BEGIN SELECT RAISE(ABORT, 'the decision log has an identity already'); END;
DROP TRIGGER batch_outcome_no_update;
DROP TRIGGER batch_outcome_no_delete;
CREATE TABLE batch_outcome_v3 (
    batch_id TEXT PRIMARY KEY REFERENCES decision_batch (batch_id),
    outcome TEXT NOT NULL CHECK (outcome IN ('done', 'abandoned', 'unknown')),
    time_ms INTEGER NOT NULL
);
INSERT INTO batch_outcome_v3 (rowid, batch_id, outcome, time_ms)
SELECT rowid, batch_id, outcome, time_ms FROM batch_outcome ORDER BY rowid;
DROP TABLE batch_outcome;
ALTER TABLE batch_outcome_v3 RENAME TO batch_outcome;
CREATE TRIGGER batch_outcome_no_update BEFORE UPDATE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be changed'); END;
CREATE TRIGGER batch_outcome_no_delete BEFORE DELETE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be removed'); END;
)sql";

// From version 4 to 5: a batch decided with a preview of its effect on
// screen keeps what the preview showed, in a row of its own table beside
// the batch's (batches decided without one have none): the target's path,
// the state it was previewed in and the preview's facts. The view shows
// them after undoes, NULL for an entry without; they are read through
// scalar subqueries so that a query on the view that does not ask for
// them does not read the table.
constexpr const char* kMigrateToVersion5 = R"sql(
CREATE TABLE batch_effect (
    batch_no INTEGER PRIMARY KEY REFERENCES decision_batch (batch_no),
    target_path TEXT NOT NULL,
    target_data_version INTEGER NOT NULL,
    target_modified_ns INTEGER NOT NULL,
    facts TEXT NOT NULL
);
CREATE TRIGGER batch_effect_no_update BEFORE UPDATE ON batch_effect
BEGIN SELECT RAISE(ABORT, 'a decision''s effect cannot be changed'); END;
CREATE TRIGGER batch_effect_no_delete BEFORE DELETE ON batch_effect
BEGIN SELECT RAISE(ABORT, 'a decision''s effect cannot be removed'); END;
DROP VIEW decision;
CREATE VIEW decision AS
SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, query, query_sha256,
       reason, app_version, prev_hash, entry_hash, CAST(NULL AS INTEGER) AS undoes,
       CAST(NULL AS TEXT) AS effect_target, CAST(NULL AS INTEGER) AS effect_target_data_version,
       CAST(NULL AS INTEGER) AS effect_target_modified_ns, CAST(NULL AS TEXT) AS effect
FROM decision_v1
UNION ALL
SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, e.row_id,
       e.query, CAST(lower(hex(e.query_sha256)) AS TEXT), b.reason, b.app_version,
       CAST(coalesce((SELECT lower(hex(p.entry_hash)) FROM decision_entry p WHERE p.seq = e.seq - 1),
                     (SELECT p.entry_hash FROM decision_v1 p WHERE p.seq = e.seq - 1),
                     CASE WHEN e.seq = 1 THEN '0000000000000000000000000000000000000000000000000000000000000000'
                          ELSE '' END) AS TEXT),
       CAST(lower(hex(e.entry_hash)) AS TEXT), b.undoes,
       CAST((SELECT x.target_path FROM batch_effect x WHERE x.batch_no = e.batch_no) AS TEXT),
       CAST((SELECT x.target_data_version FROM batch_effect x WHERE x.batch_no = e.batch_no) AS INTEGER),
       CAST((SELECT x.target_modified_ns FROM batch_effect x WHERE x.batch_no = e.batch_no) AS INTEGER),
       CAST((SELECT x.facts FROM batch_effect x WHERE x.batch_no = e.batch_no) AS TEXT)
FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no;
)sql";

// The tables each version of the file holds, and nothing else of its own.
struct VersionTables {
    std::int64_t version;
    std::set<std::string> tables;
};

const std::array<VersionTables, 5> kTablesOfVersion = {{
    {1, {"decision", "decision_batch", "batch_outcome"}},
    {2, {"decision_v1", "decision_batch", "decision_entry", "batch_outcome"}},
    {3, {"decision_v1", "decision_batch", "decision_entry", "batch_outcome"}},
    {4, {"decision_v1", "decision_batch", "decision_entry", "batch_outcome", "log_identity"}},
    {5, {"decision_v1", "decision_batch", "decision_entry", "batch_outcome", "log_identity", "batch_effect"}},
}};

std::int64_t integerOf(sqlite::Connection& connection, const char* sql) {
    sqlite::Statement statement(connection, sql);
    std::int64_t value = 0;
    if (statement.step()) statement.scan(value);
    return value;
}

// The names of the file's tables, SQLite's own left out.
std::set<std::string> tablesOf(sqlite::Connection& connection) {
    sqlite::Statement statement(
        connection, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    std::set<std::string> names;
    while (statement.step()) {
        sqlite::ColumnText name;
        statement.scan(name);
        names.emplace(name.view());
    }
    return names;
}

// Runs the statements of script, each ending a line with ';', one at a
// time (Connection::execute runs one), binding logId to the one statement
// that takes a parameter, and sets the file's version.
void runScript(sqlite::Connection& connection, std::string_view script, std::int64_t version,
               const std::string& logId = {}) {
    std::string_view rest = script;
    while (!rest.empty()) {
        auto end = rest.find(";\n");
        std::string_view statement = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(statement.size());
        if (statement.find_first_not_of(" \n") == std::string_view::npos) continue;
        if (statement.find("?1") != std::string_view::npos) {
            sqlite::Statement withId(connection, statement);
            withId.bindText(1, logId);
            withId.step();
        } else {
            connection.execute(statement);
        }
    }
    connection.execute("PRAGMA user_version = " + std::to_string(version));
}

}  // namespace

void refuseOtherFiles(sqlite::Connection& connection) {
    const std::int64_t applicationId = integerOf(connection, "PRAGMA application_id");
    const std::int64_t version = integerOf(connection, "PRAGMA user_version");
    // A file marked as another program's is refused before its tables are
    // looked at; one marked as a log is refused only when it is newer.
    if (applicationId != 0 && applicationId != kApplicationId)
        throw LogError(LogFailure::NotADecisionLog,
                       "the file is marked as a database of another program (application id " +
                           std::to_string(applicationId) + "), not a decision log");
    if (applicationId == kApplicationId && version > kSchemaVersion)
        throw LogError(LogFailure::NewerVersion, "the decision log has schema version " + std::to_string(version) +
                                                     "; this program reads up to version " +
                                                     std::to_string(kSchemaVersion));
    const std::set<std::string> tables = tablesOf(connection);
    // A new file: empty, unmarked.
    if (applicationId == 0 && version == 0 && tables.empty()) return;
    // The versions before the application id was set leave it 0; from then
    // on it is set.
    const bool marked = applicationId == kApplicationId;
    for (const VersionTables& expected : kTablesOfVersion) {
        if (expected.version != version) continue;
        if (marked == (version >= kFirstMarkedVersion) && tables == expected.tables) return;
    }
    throw LogError(LogFailure::NotADecisionLog, "the file holds tables of another program (schema version " +
                                                    std::to_string(version) + "), not a decision log");
}

void prepareSchema(sqlite::Connection& connection) {
    // A log of the current version needs no write, and so no write lock,
    // which another process may hold for a while.
    if (integerOf(connection, "PRAGMA user_version") == kSchemaVersion) return;
    connection.execute("BEGIN IMMEDIATE");
    try {
        // Looked at again inside the transaction: another process may have
        // made the tables since the first look.
        refuseOtherFiles(connection);
        const std::int64_t version = integerOf(connection, "PRAGMA user_version");
        if (version == 0) runScript(connection, kCreateVersion1, 1);
        static_assert(kSchemaVersion == 5, "a new version needs its migration here");
        if (version <= 1) runScript(connection, kMigrateToVersion2, 2);
        if (version <= 2) runScript(connection, kMigrateToVersion3, 3);
        if (version <= 3) {
            runScript(connection, kMigrateToVersion4, 4, newBatchId());  // a random UUID, as a batch's id is
            connection.execute("PRAGMA application_id = " + std::to_string(kApplicationId));
        }
        if (version <= 4) runScript(connection, kMigrateToVersion5, 5);
        connection.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(connection);
        throw;
    }
}

std::string logIdOf(sqlite::Connection& connection) {
    sqlite::Statement statement(connection, "SELECT log_id FROM log_identity");
    sqlite::ColumnText id;
    if (statement.step()) statement.scan(id);
    return std::string(id.view());
}

}  // namespace velmarin::decisions
