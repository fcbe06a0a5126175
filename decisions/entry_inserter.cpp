#include "entry_inserter.hpp"

#include <sqlite3.h>

#include "sqlite/connection.hpp"
#include "sqlite/error.hpp"

namespace velmarin::decisions {
namespace {

constexpr const char* kInsertEntry =
    "INSERT INTO decision (seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, "
    "query, query_sha256, reason, app_version, prev_hash, entry_hash) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";

// The parameters of kInsertEntry.
enum Parameter {
    kSeq = 1,
    kTime,
    kUser,
    kHost,
    kAction,
    kBatch,
    kPath,
    kIdClass,
    kId,
    kQuery,
    kQueryHash,
    kReason,
    kVersion,
    kPrevHash,
    kEntryHash
};

// SQLite binds NULL for a null pointer; an empty view may have one.
const char* dataOf(std::string_view bytes) {
    return bytes.data() != nullptr ? bytes.data() : "";
}

void check(sqlite3_stmt* statement, int rc) {
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(sqlite3_db_handle(statement), rc);
}

// Binds without a copy (SQLITE_STATIC): the bytes must stay as they are
// until the statement has stepped.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    check(statement, sqlite3_bind_text64(statement, index, dataOf(text), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void bindBlob(sqlite3_stmt* statement, int index, std::string_view bytes) {
    check(statement, sqlite3_bind_blob64(statement, index, dataOf(bytes), bytes.size(), SQLITE_STATIC));
}

}  // namespace

EntryInserter::EntryInserter(sqlite::Connection& connection, const BatchHeader& header, std::string_view batchId,
                             std::int64_t timeMs, std::string prevHash)
    : statement_(connection, kInsertEntry), prevHash_(std::move(prevHash)) {
    fields_.timeMs = timeMs;
    fields_.user = header.reviewer.user;
    fields_.host = header.reviewer.host;
    fields_.action = actionWord(header.action);
    fields_.batchId = batchId;
    fields_.filePath = header.filePath;
    fields_.reason = header.reason;
    fields_.appVersion = header.appVersion;

    sqlite3_stmt* statement = statement_.handle();
    check(statement, sqlite3_bind_int64(statement, kTime, timeMs));
    bindText(statement, kUser, fields_.user);
    bindText(statement, kHost, fields_.host);
    bindText(statement, kAction, fields_.action);
    bindText(statement, kBatch, fields_.batchId);
    bindText(statement, kPath, fields_.filePath);
    bindText(statement, kReason, fields_.reason);
    bindText(statement, kVersion, fields_.appVersion);
}

void EntryInserter::insert(std::int64_t seq, const DecidedRow& row) {
    hasher_.queryHash(row.query, queryHash_);
    fields_.seq = seq;
    fields_.idClass = idClassWord(row.id.idClass);
    fields_.idBytes = row.id.bytes;
    fields_.querySha256 = queryHash_;
    hasher_.entryHash(prevHash_, fields_, entryHash_);

    sqlite3_stmt* statement = statement_.handle();
    check(statement, sqlite3_bind_int64(statement, kSeq, seq));
    bindText(statement, kIdClass, fields_.idClass);
    bindBlob(statement, kId, fields_.idBytes);
    bindText(statement, kQuery, row.query);
    bindText(statement, kQueryHash, queryHash_);
    bindText(statement, kPrevHash, prevHash_);
    bindText(statement, kEntryHash, entryHash_);
    statement_.step();
    // The shared fields stay bound; only the outcome is reset.
    sqlite3_reset(statement);
    prevHash_.swap(entryHash_);
}

}  // namespace velmarin::decisions
