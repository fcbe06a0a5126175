#include "decisions/file_entries.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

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

// The current row of a read of seq, row_id_class, row_id and query, when it
// holds what the log writes there (an INTEGER, a TEXT, a BLOB and a TEXT):
// each column is fetched once as a value and read from it, without the
// connection's lock, which the column readers take again for every call;
// the log's connection is this caller's alone while it reads. Answers false
// for any other row, leaving the general readers to read it or say why not.
bool readAsWritten(sqlite3_stmt* statement, ApprovalEntry& entry) {
    sqlite3_value* seq = sqlite3_column_value(statement, 0);
    sqlite3_value* idClass = sqlite3_column_value(statement, 1);
    sqlite3_value* id = sqlite3_column_value(statement, 2);
    sqlite3_value* query = sqlite3_column_value(statement, 3);
    if (sqlite3_value_type(seq) != SQLITE_INTEGER || sqlite3_value_type(idClass) != SQLITE_TEXT ||
        sqlite3_value_type(id) != SQLITE_BLOB || sqlite3_value_type(query) != SQLITE_TEXT)
        return false;
    const auto* classWord = reinterpret_cast<const char*>(sqlite3_value_text(idClass));
    const auto* queryText = reinterpret_cast<const char*>(sqlite3_value_text(query));
    const auto* idBytes = static_cast<const char*>(sqlite3_value_blob(id));
    if (classWord == nullptr || queryText == nullptr) return false;
    entry.seq = sqlite3_value_int64(seq);
    entry.idClass = idClassOf({classWord, static_cast<std::size_t>(sqlite3_value_bytes(idClass))});
    entry.idBytes = idBytes != nullptr ? std::string_view(idBytes, static_cast<std::size_t>(sqlite3_value_bytes(id)))
                                       : std::string_view();
    entry.query = {queryText, static_cast<std::size_t>(sqlite3_value_bytes(query))};
    return true;
}

// The entries of a range of seqs, of either form, oldest first: those of
// the first form, all older than any of the second, then the others. Two
// plain range reads rather than one merged compound, which would copy
// each row's texts once more.
class EntriesInRange {
public:
    explicit EntriesInRange(sqlite::Connection& connection)
        : form1_(connection, "SELECT seq, row_id_class, row_id, query FROM decision_v1 WHERE seq BETWEEN ?1 AND ?2"),
          form2_(connection,
                 "SELECT seq, row_id_class, row_id, query FROM decision_entry WHERE seq BETWEEN ?1 AND ?2") {}

    void forEach(std::int64_t firstSeq, std::int64_t lastSeq, const std::function<void(const ApprovalEntry&)>& each) {
        if (firstSeq > lastSeq) return;
        for (sqlite::Statement* statement : {&form1_, &form2_}) {
            statement->reset();
            statement->bindInteger(1, firstSeq);
            statement->bindInteger(2, lastSeq);
            ApprovalEntry entry;
            while (statement->step()) {
                if (!readAsWritten(statement->handle(), entry)) {
                    statement->scan(entry.seq, idClass_, idBytes_, query_);
                    entry.idClass = idClassOf(idClass_.view());
                    entry.idBytes = idBytes_.view();
                    entry.query = query_.view();
                }
                each(entry);
            }
        }
    }

private:
    sqlite::Statement form1_, form2_;
    sqlite::ColumnText idClass_, idBytes_, query_;
};

}  // namespace

std::vector<OpenEntry> openEntriesOf(DecisionLog& log, const std::string& filePath) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        // Few batches ever lack an outcome; their entries are found by seq.
        sqlite::Statement batches(connection,
                                  "SELECT b.batch_id, b.action, b.first_seq, b.last_seq, "
                                  "coalesce((SELECT u.action FROM decision u WHERE u.seq = b.undoes), '') "
                                  "FROM decision_batch b "
                                  "WHERE b.file_path = ?1 "
                                  "AND NOT EXISTS (SELECT 1 FROM batch_outcome o WHERE o.batch_id = b.batch_id) "
                                  "ORDER BY b.first_seq");
        batches.bindText(1, filePath);
        EntriesInRange entries(connection);
        std::vector<OpenEntry> open;
        sqlite::ColumnText batchId, action, takenBack;
        std::int64_t firstSeq = 0, lastSeq = 0;
        while (batches.step()) {
            batches.scan(batchId, action, firstSeq, lastSeq, takenBack);
            std::optional<Action> known = actionOfWord(action.view());
            if (!known)
                throw LogError(LogFailure::Other, "a batch has the unknown action " + std::string(action.view()));
            const Action undone = actionOfWord(takenBack.view()).value_or(Action::Approve);
            entries.forEach(firstSeq, lastSeq, [&](const ApprovalEntry& entry) {
                open.push_back(
                    {std::string(batchId.view()), *known, {entry.idClass, std::string(entry.idBytes)}, undone});
            });
        }
        return open;
    });
}

ApprovalsRead readApprovalsSince(DecisionLog& log, const std::string& filePath, ApprovalsRead since,
                                 bool& abandonedSince, const std::function<void(const ApprovalEntry&)>& each) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        ApprovalsRead read;
        read.lastSeq = integerOf(connection,
                                 "SELECT max(coalesce((SELECT max(seq) FROM decision_v1), 0), "
                                 "coalesce((SELECT max(seq) FROM decision_entry), 0))");
        read.lastOutcome = integerOf(connection, "SELECT max(rowid) FROM batch_outcome");

        sqlite::Statement outcomes(connection,
                                   "SELECT 1 FROM batch_outcome WHERE rowid > ?1 AND outcome = 'abandoned' LIMIT 1");
        outcomes.bindInteger(1, since.lastOutcome);
        abandonedSince = outcomes.step();

        // The approving batches of the file that were not abandoned, then
        // their entries by seq: a million rows of one bulk action are read
        // as one range, in order, with nothing looked up per entry.
        sqlite::Statement batches(connection,
                                  "SELECT b.first_seq, b.last_seq FROM decision_batch b "
                                  "WHERE b.file_path = ?1 AND b.action <> 'reject' AND b.last_seq > ?2 "
                                  "AND b.first_seq <= ?3 AND NOT EXISTS (SELECT 1 FROM batch_outcome o "
                                  "WHERE o.batch_id = b.batch_id AND o.outcome = 'abandoned') "
                                  "ORDER BY b.first_seq");
        batches.bindText(1, filePath);
        batches.bindInteger(2, since.lastSeq);
        batches.bindInteger(3, read.lastSeq);
        EntriesInRange entries(connection);
        std::int64_t firstSeq = 0, lastSeq = 0;
        while (batches.step()) {
            batches.scan(firstSeq, lastSeq);
            entries.forEach(std::max(firstSeq, since.lastSeq + 1), std::min(lastSeq, read.lastSeq), each);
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

namespace velmarin::decisions {

std::optional<LoggedRowDecision> loggedRowDecision(DecisionLog& log, std::int64_t seq) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&]() -> std::optional<LoggedRowDecision> {
        ReadSnapshot snapshot(connection);
        sqlite::Statement statement(
            connection,
            "SELECT d.action, d.file_path, d.row_id_class, d.row_id, d.query, "
            "(SELECT b.last_seq - b.first_seq + 1 FROM decision_batch b WHERE b.batch_id = d.batch_id), "
            "EXISTS (SELECT 1 FROM decision l WHERE l.seq > d.seq AND l.file_path = d.file_path "
            "AND l.row_id_class = d.row_id_class AND l.row_id = d.row_id) "
            "FROM decision d WHERE d.seq = ?1");
        statement.bindInteger(1, seq);
        if (!statement.step()) return std::nullopt;
        sqlite::ColumnText action, filePath, idClass, idBytes, query;
        std::int64_t batchEntries = 0, decidedSince = 0;
        statement.scan(action, filePath, idClass, idBytes, query, batchEntries, decidedSince);
        const std::optional<Action> known = actionOfWord(action.view());
        const std::optional<IdClass> knownClass = idClassOfWord(idClass.view());
        if (!known || !knownClass)
            throw LogError(LogFailure::Other, "entry " + std::to_string(seq) + " holds an unknown action or id class");
        return LoggedRowDecision{*known,
                                 std::string(filePath.view()),
                                 {*knownClass, std::string(idBytes.view())},
                                 std::string(query.view()),
                                 batchEntries,
                                 decidedSince != 0};
    });
}

}  // namespace velmarin::decisions
