#include "schema.hpp"

#include <string>

#include "decisions/decision_log.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// The entries; the batches, one row per append, which an outcome names; and
// the outcomes. Nothing in any of them is ever changed or removed: the
// triggers refuse it, whoever asks.
constexpr const char* kCreateTables = R"sql(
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

std::int64_t integerOf(sqlite::Connection& connection, const char* sql) {
    sqlite::Statement statement(connection, sql);
    std::int64_t value = 0;
    if (statement.step()) statement.scan(value);
    return value;
}

void createTables(sqlite::Connection& connection) {
    // The statements one at a time: Connection::execute runs one.
    std::string_view rest = kCreateTables;
    while (!rest.empty()) {
        auto end = rest.find(";\n");
        std::string_view statement = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        rest.remove_prefix(statement.size());
        if (statement.find_first_not_of(" \n") != std::string_view::npos) connection.execute(statement);
    }
    connection.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

}  // namespace

void refuseOtherFiles(sqlite::Connection& connection) {
    std::int64_t version = integerOf(connection, "PRAGMA user_version");
    if (version > kSchemaVersion)
        throw LogError(LogFailure::NewerVersion, "the decision log has schema version " + std::to_string(version) +
                                                     "; this program reads up to version " +
                                                     std::to_string(kSchemaVersion));
    if (version == 0 && integerOf(connection, "SELECT count(*) FROM sqlite_schema") != 0)
        throw LogError(LogFailure::NotADecisionLog, "the file is a database of another program, not a decision log");
}

void prepareSchema(sqlite::Connection& connection) {
    connection.execute("BEGIN IMMEDIATE");
    try {
        // Looked at again inside the transaction: another process may have
        // made the tables since the first look.
        refuseOtherFiles(connection);
        if (integerOf(connection, "PRAGMA user_version") == 0) createTables(connection);
        connection.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(connection);
        throw;
    }
}

}  // namespace velmarin::decisions
