#include "decisions/file_entries.hpp"

#include <set>

#include "decisions/decision_log.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

std::int64_t integerOf(sqlite::Connection& connection, const char* sql) {
    sqlite::Statement statement(connection, sql);
    std::int64_t value = 0;
    if (statement.step()) {
        try {
            statement.scan(value);
        } catch (const sqlite::ScanError&) {
            // NULL: an empty table.
        }
    }
    return value;
}

// The storage class a stored word names; a word the schema's CHECK lets
// through is always known.
IdClass idClassOf(std::string_view word) {
    if (std::optional<IdClass> idClass = idClassOfWord(word)) return *idClass;
    throw LogError(LogFailure::Other, "an entry has the unknown row id class " + std::string(word));
}

}  // namespace

std::vector<OpenEntry> openEntriesOf(DecisionLog& log, const std::string& filePath) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        // Few batches ever lack an outcome; their entries are found by seq.
        sqlite::Statement statement(connection,
                                    "SELECT b.batch_id, d.action, d.row_id_class, d.row_id FROM decision_batch b "
                                    "JOIN decision d ON d.seq BETWEEN b.first_seq AND b.last_seq "
                                    "WHERE NOT EXISTS (SELECT 1 FROM batch_outcome o WHERE o.batch_id = b.batch_id) "
                                    "AND d.file_path = ?1 ORDER BY d.seq");
        statement.bindText(1, filePath);
        std::vector<OpenEntry> entries;
        sqlite::ColumnText batchId, action, idClass, idBytes;
        while (statement.step()) {
            statement.scan(batchId, action, idClass, idBytes);
            std::optional<Action> known = actionOfWord(action.view());
            if (!known)
                throw LogError(LogFailure::Other, "an entry has the unknown action " + std::string(action.view()));
            entries.push_back(
                {std::string(batchId.view()), *known, {idClassOf(idClass.view()), std::string(idBytes.view())}});
        }
        return entries;
    });
}

ApprovalsRead readApprovalsSince(DecisionLog& log, const std::string& filePath, ApprovalsRead since,
                                 bool& abandonedSince, const std::function<void(const ApprovalEntry&)>& each) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        ApprovalsRead read;
        read.lastSeq = integerOf(connection, "SELECT max(seq) FROM decision");
        read.lastOutcome = integerOf(connection, "SELECT max(rowid) FROM batch_outcome");

        std::set<std::string, std::less<>> abandoned;
        sqlite::Statement outcomes(connection,
                                   "SELECT batch_id FROM batch_outcome WHERE rowid > ?1 AND outcome = 'abandoned'");
        outcomes.bindInteger(1, since.lastOutcome);
        while (outcomes.step()) {
            sqlite::ColumnText batchId;
            outcomes.scan(batchId);
            abandoned.emplace(batchId.view());
        }
        abandonedSince = !abandoned.empty();

        sqlite::Statement entries(connection,
                                  "SELECT seq, batch_id, row_id_class, row_id, query FROM decision "
                                  "WHERE seq > ?1 AND seq <= ?2 AND file_path = ?3 AND action <> 'reject' "
                                  "ORDER BY seq");
        entries.bindInteger(1, since.lastSeq);
        entries.bindInteger(2, read.lastSeq);
        entries.bindText(3, filePath);
        ApprovalEntry entry;
        sqlite::ColumnText batchId, idClass, idBytes, query;
        while (entries.step()) {
            entries.scan(entry.seq, batchId, idClass, idBytes, query);
            if (!abandoned.empty() && abandoned.contains(batchId.view())) continue;
            entry.idClass = idClassOf(idClass.view());
            entry.idBytes = idBytes.view();
            entry.query = query.view();
            each(entry);
        }
        return read;
    });
}

std::string queryOfEntry(DecisionLog& log, std::int64_t seq) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        sqlite::Statement statement(connection, "SELECT query FROM decision WHERE seq = ?1");
        statement.bindInteger(1, seq);
        sqlite::ColumnText query;
        if (!statement.step()) return std::string();
        statement.scan(query);
        return std::string(query.view());
    });
}

}  // namespace velmarin::decisions
