#include "review/decision/logged_decision.hpp"

#include <sqlite3.h>

#include <charconv>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include "decisions/decision_log.hpp"
#include "decisions/file_entries.hpp"
#include "log/log.hpp"
#include "review/rows/operation_failed.hpp"
#include "sqlite/conversions.hpp"

namespace velmarin {
namespace {

using decisions::DecidedRow;
using decisions::IdClass;
using decisions::Outcome;

// The id in column 0 of the current row, exactly as stored.
decisions::RowId storedId(sqlite3_stmt* statement) {
    sqlite3_value* id = sqlite3_column_value(statement, 0);
    switch (sqlite3_value_type(id)) {
        case SQLITE_INTEGER: {
            char digits[24];
            auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(id)).ptr;
            return {IdClass::Integer, std::string(digits, end)};
        }
        case SQLITE_FLOAT:
            return {IdClass::Real, sqlite::formatReal(sqlite3_value_double(id))};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(id));
            return {IdClass::Text, std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(id)))};
        }
        default: {
            // A BLOB; a NULL id is never decided (see the decisions' conditions).
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(id));
            return {IdClass::Blob,
                    std::string(bytes != nullptr ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(id)))};
        }
    }
}

// Answers whether the outcome was recorded.
bool recordOutcome(DecisionJournal& journal, const std::string& batchId, Outcome outcome) {
    try {
        journal.use([&](decisions::DecisionLog& log) { log.recordOutcome(batchId, outcome); });
        return true;
    } catch (const std::exception& error) {
        // The batch stays without an outcome; the next connect of its file
        // settles it by what the file shows.
        log::print("Decision log: the outcome of batch " + batchId + " was not recorded: " + error.what());
        return false;
    }
}

// The number a REAL id's text (sqlite::formatReal's) stands for, read
// without the locale, whose decimal separator may be a comma.
double realOf(const std::string& text) {
    if (text == "+Inf") return std::numeric_limits<double>::infinity();
    if (text == "-Inf") return -std::numeric_limits<double>::infinity();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void bindStoredId(sqlite::Statement& statement, const decisions::RowId& id) {
    switch (id.idClass) {
        case IdClass::Integer: {
            std::int64_t value = 0;
            std::from_chars(id.bytes.data(), id.bytes.data() + id.bytes.size(), value);
            statement.bindInteger(1, value);
            break;
        }
        case IdClass::Real:
            statement.bindReal(1, realOf(id.bytes));
            break;
        case IdClass::Text:
            statement.bindText(1, id.bytes);
            break;
        case IdClass::Blob:
            statement.bindBlob(1, id.bytes);
            break;
    }
    statement.bindText(2, decisions::idClassWord(id.idClass));
}

namespace {

// What the file shows of an entry's row.
enum class RowState {
    // Still as its decision found it: an approved row still pending, a
    // rejected row still there; for a take-back, a row put back after its
    // rejection still missing, a row put back after its approval still
    // approved.
    Undecided,
    // As its decision left it: an approved row approved; a take-back's row
    // back as it was.
    Decided,
    // No longer in the file.
    Gone,
};

RowState stateOf(sqlite::Statement& rows, const decisions::OpenEntry& entry) {
    rows.reset();
    bindStoredId(rows, entry.id);
    const bool undo = entry.action == decisions::Action::Undo;
    if (undo && entry.takenBack == decisions::Action::Reject)
        return rows.step() ? RowState::Decided : RowState::Undecided;
    RowState state = RowState::Gone;
    while (rows.step()) {
        if (entry.action == decisions::Action::Reject) return RowState::Undecided;
        std::int64_t approved = 0;
        rows.scanColumn(0, approved);
        if ((approved == 0) != undo) return RowState::Undecided;
        state = RowState::Decided;
    }
    return state;
}

// What a batch of open entries came to, from its rows' states, read one
// after the other. A batch is made in one transaction: one row still
// undecided means none was decided; one row as the decision left it shows
// that all were. A rejected row gone is what its decision does; an approved
// row gone tells nothing, since the other program may have removed it
// either way.
class BatchSettling {
public:
    explicit BatchSettling(decisions::Action action) : action_(action) {}

    void add(RowState state) {
        if (state == RowState::Undecided) undecided_ = true;
        if (state == RowState::Decided) decided_ = true;
    }
    Outcome outcome() const {
        if (undecided_) return Outcome::Abandoned;
        if (decided_ || action_ == decisions::Action::Reject) return Outcome::Done;
        return Outcome::Unknown;
    }

private:
    decisions::Action action_;
    bool undecided_ = false;
    bool decided_ = false;
};

// The log's header for the rows request decided, with the preview shown
// when it is of those rows.
decisions::BatchHeader headerOf(const DecisionRequest& request, const std::vector<DecidedRow>& rows) {
    decisions::BatchHeader header{request.action,   decisions::currentReviewer(),
                                  request.filePath, request.reason,
                                  VELMARIN_VERSION, request.undoes};
    header.effect = effectOfRows(request.shown, rows);
    if (request.shown && !header.effect)
        log::print(request.name + ": the preview shown was of other query texts than the " +
                   std::to_string(rows.size()) + " rows decided; logged without it");
    return header;
}

// Appends to the log the rows a change returned but did not change, as an
// abandoned batch: the attempt is kept, and never counts as made.
void logUnchanged(DecisionJournal& journal, const DecisionRequest& request, const std::vector<DecidedRow>& rows) {
    if (rows.empty()) return;
    try {
        const decisions::BatchHeader header = headerOf(request, rows);
        const std::string batchId =
            journal.use([&](decisions::DecisionLog& log) { return log.append(header, rows).batchId; });
        recordOutcome(journal, batchId, Outcome::Abandoned);
    } catch (const std::exception& error) {
        log::print(request.name + " Log Error: the unchanged rows were not logged: " + error.what());
    }
}

}  // namespace

RowsNotChanged::RowsNotChanged(std::vector<DecidedRow> rowsReturned, std::int64_t changed)
    : std::runtime_error("the change returned " + std::to_string(rowsReturned.size()) + " rows and changed " +
                         std::to_string(changed) + "; Approval takes no change of a row"),
      rows(std::move(rowsReturned)) {}

std::vector<DecidedRow> returnedRows(sqlite::Statement& statement) {
    std::vector<DecidedRow> rows;
    while (statement.step()) {
        sqlite3_stmt* handle = statement.handle();
        const auto* query = reinterpret_cast<const char*>(sqlite3_column_text(handle, 1));
        rows.push_back({storedId(handle),
                        query != nullptr ? std::string(query, static_cast<std::size_t>(sqlite3_column_bytes(handle, 1)))
                                         : std::string()});
    }
    // RETURNING answers the rows a change meant; only SQLite's count says
    // that it made it. On a view without INSTEAD OF triggers it answers the
    // rows and changes nothing.
    const sqlite3_int64 changed = sqlite3_changes64(sqlite3_db_handle(statement.handle()));
    if (changed != static_cast<sqlite3_int64>(rows.size())) throw RowsNotChanged(std::move(rows), changed);
    return rows;
}

void appendReturnedRows(sqlite::Statement& statement, std::vector<DecidedRow>& decided) {
    try {
        std::vector<DecidedRow> rows = returnedRows(statement);
        std::move(rows.begin(), rows.end(), std::back_inserter(decided));
    } catch (RowsNotChanged& unchanged) {
        unchanged.rows.insert(unchanged.rows.begin(), decided.begin(), decided.end());
        throw;
    }
}

LoggedDecision decideLogged(sqlite::Database& database, DecisionJournal* journal, const DecisionRequest& request,
                            const DecisionChange& change, const DecisionStepObserver& observe) {
    const auto step = [&](DecisionStep reached) {
        if (observe) observe(reached);
    };
    // A log that cannot be opened refuses the decision before the file is
    // touched.
    if (journal != nullptr) {
        if (std::optional<decisions::LogError> failure = journal->openFailure()) {
            log::print(request.name + " Error: the decision log cannot be opened");
            throw DecisionLogUnavailable(failure->failure(), failure->what());
        }
    }

    std::optional<sqlite::Transaction> transaction;
    std::vector<DecidedRow> rows;
    try {
        transaction.emplace(database.begin());
        rows = change(*transaction);
    } catch (const RowsNotChanged& unchanged) {
        transaction->rollback();
        if (journal != nullptr) logUnchanged(*journal, request, unchanged.rows);
        failOperation(request.name + " Error: ", unchanged.what());
    } catch (const sqlite::Error& error) {
        if (transaction) transaction->rollback();
        failOperation(request.name + " Error: ", error.what());
    }

    std::optional<std::string> batchId;
    std::int64_t firstSeq = 0;
    if (journal != nullptr && !rows.empty()) {
        step(DecisionStep::BeforeLogAppend);
        try {
            const decisions::BatchHeader header = headerOf(request, rows);
            const decisions::AppendedBatch appended =
                journal->use([&](decisions::DecisionLog& log) { return log.append(header, rows); });
            batchId = appended.batchId;
            firstSeq = appended.firstSeq;
        } catch (const decisions::LogError& error) {
            transaction->rollback();
            log::print(request.name + " Log Error: " + error.what());
            throw DecisionNotLogged(error.failure(), error.what());
        } catch (const DecisionLogUnavailable&) {
            // The log could not be opened after all.
            transaction->rollback();
            throw;
        }
        step(DecisionStep::AfterLogAppend);
    }

    try {
        transaction->commit();
    } catch (const sqlite::Error& error) {
        transaction->rollback();
        // Whether the commit failed before or after it reached the disk,
        // the file tells.
        if (batchId) settleOpenDecisions(database, *journal, request.filePath);
        failOperation(request.name + " Commit Error: ", error.what());
    }
    if (batchId) {
        step(DecisionStep::AfterReviewedCommit);
        recordOutcome(*journal, *batchId, Outcome::Done);
    }
    return {std::move(rows), firstSeq};
}

void settleOpenDecisions(sqlite::Database& database, DecisionJournal& journal, const std::string& filePath) {
    // A log that cannot be opened has said why in its own log line.
    if (journal.openFailure()) return;
    try {
        const auto openEntries = [&] {
            return journal.use([&](decisions::DecisionLog& log) { return decisions::openEntriesOf(log, filePath); });
        };
        if (openEntries().empty()) return;

        sqlite::Transaction transaction = database.begin();
        // Read again under the lock: a decision may have ended meanwhile.
        const std::vector<decisions::OpenEntry> entries = openEntries();
        sqlite::Statement rows =
            transaction.prepare("SELECT approved FROM Approval WHERE id IN (?1) AND typeof(id) = ?2 AND +id = ?1");
        std::map<std::string, BatchSettling> batches;
        for (const decisions::OpenEntry& entry : entries)
            batches.try_emplace(entry.batchId, entry.action).first->second.add(stateOf(rows, entry));
        for (const auto& [batchId, settling] : batches) {
            const Outcome outcome = settling.outcome();
            // A log that cannot take one outcome (locked by another process,
            // say) is not waited for again for each of the others: they
            // stay for the next connect.
            if (!recordOutcome(journal, batchId, outcome)) break;
            std::string line = "Decision log: settled batch " + batchId;
            line += " of " + filePath;
            line += " as ";
            line += decisions::outcomeWord(outcome);
            log::print(line);
        }
        transaction.rollback();
    } catch (const std::exception& error) {
        log::print("Decision log: the open decisions of " + filePath + " were not settled: " + error.what());
    }
}

}  // namespace velmarin
