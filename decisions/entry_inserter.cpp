#include "entry_inserter.hpp"

#include <sqlite3.h>

#include "digest_pipeline.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/error.hpp"

namespace velmarin::decisions {
namespace {

constexpr const char* kInsertEntry =
    "INSERT INTO decision_entry (seq, batch_no, row_id_class, row_id, query, query_sha256, entry_hash) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// The parameters of kInsertEntry.
enum Parameter { kSeq = 1, kBatch, kIdClass, kId, kQuery, kQueryHash, kEntryHash };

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

Digest insertEntries(sqlite::Connection& connection, std::int64_t batchNo, const Digest& batchDigest,
                     const Digest& prevHash, std::int64_t firstSeq, std::span<const DecidedRow> rows) {
    sqlite::Statement insert(connection, kInsertEntry);
    sqlite3_stmt* statement = insert.handle();
    check(statement, sqlite3_bind_int64(statement, kBatch, batchNo));
    DigestPipeline digests(batchDigest, prevHash, firstSeq, rows);
    Digest last = prevHash;
    std::int64_t seq = firstSeq;
    for (const DecidedRow& row : rows) {
        const EntryDigests& digested = digests.next();
        check(statement, sqlite3_bind_int64(statement, kSeq, seq++));
        bindText(statement, kIdClass, idClassWord(row.id.idClass));
        bindBlob(statement, kId, row.id.bytes);
        bindText(statement, kQuery, row.query);
        bindBlob(statement, kQueryHash, bytesOf(digested.query));
        bindBlob(statement, kEntryHash, bytesOf(digested.entry));
        insert.step();
        // The batch's number stays bound; only the outcome is reset.
        sqlite3_reset(statement);
        last = digested.entry;
    }
    return last;
}

}  // namespace velmarin::decisions
