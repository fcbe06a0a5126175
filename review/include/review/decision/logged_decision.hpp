#pragma once
// A decision on the connected file made together with its entries in the
// decision log (see decision_steps.hpp for the order of the steps), and the
// settling of the decisions a process left without an outcome.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "decisions/entry.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/decision/decision_steps.hpp"
#include "review/decision/shown_effect.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

// What is decided: the action and reason the log records, the reviewed
// file's full path, and the name of the call for log lines ("<name> Error:").
struct DecisionRequest {
    std::string name;
    decisions::Action action = decisions::Action::Approve;
    std::string reason;
    std::string filePath;
    // An undo's: the seq of the entry it takes back.
    std::int64_t undoes = 0;
    // The preview the reviewer saw before deciding: logged with the
    // decision when it is of the rows decided (effectOfRows).
    std::optional<EffectShown> shown = std::nullopt;
};

// The rows a change decided, as it read them back: each id exactly as
// stored and the query's text as it was when decided. Runs inside the write
// transaction; throws sqlite::Error.
using DecisionChange = std::function<std::vector<decisions::DecidedRow>(sqlite::Transaction&)>;

// A change whose statement returned rows that SQLite did not change, as
// on an Approval that is a view: the decision is not made, and its rows are
// logged as abandoned.
class RowsNotChanged : public std::runtime_error {
public:
    RowsNotChanged(std::vector<decisions::DecidedRow> rowsReturned, std::int64_t changed);
    // Every row the change returned, those of its earlier statements
    // included.
    std::vector<decisions::DecidedRow> rows;
};

// The rows of a statement that changes rows and answers "RETURNING id,
// query", read to the end. A NULL query is read as "". Throws sqlite::Error,
// and RowsNotChanged when SQLite changed another number of rows than it
// returned.
std::vector<decisions::DecidedRow> returnedRows(sqlite::Statement& statement);
// The same, appended to decided; a RowsNotChanged then holds decided too.
void appendReturnedRows(sqlite::Statement& statement, std::vector<decisions::DecidedRow>& decided);

// What a decision decided: the rows, and the seq of the first of their
// entries in the log (0 when nothing was logged).
struct LoggedDecision {
    std::vector<decisions::DecidedRow> rows;
    std::int64_t firstSeq = 0;
};

// Binds id, exactly as the log holds it, as ?1, and its storage class's
// word as ?2, for the condition kStoredIdCondition, which matches only a
// value of that storage class.
void bindStoredId(sqlite::Statement& statement, const decisions::RowId& id);
inline constexpr const char* kStoredIdCondition = "id IN (?1) AND typeof(id) = ?2 AND +id = ?1";

// Makes the decision: change in one write transaction on database, its rows
// appended to journal (when given) before the commit, the outcome recorded
// after. Answers the rows decided and where the log holds them. A failure of the reviewed file is logged
// as "<name> Error: %v" (or "<name> Commit Error: %v") and throws
// OperationFailed; a log that cannot be opened throws
// DecisionLogUnavailable, and one that cannot be written DecisionNotLogged; in
// every failure the reviewed file is left as it was. observe, when set, is
// told each step.
LoggedDecision decideLogged(sqlite::Database& database, DecisionJournal* journal, const DecisionRequest& request,
                            const DecisionChange& change, const DecisionStepObserver& observe);

// Gives each batch of filePath's decisions that has no outcome in journal
// the outcome the file shows, under the file's write lock so that no
// decision of this process or another is between its append and its
// commit meanwhile. A batch is abandoned when one of its rows is still as
// the decision found it (an approved row still pending, a rejected row
// still there); done when the file shows it made (an approved row
// approved, or a rejection's rows deleted); unknown when an approval's rows
// are all gone, as they are once the other program has run them, or
// removed them without.
// Logs what it settles; a failure is logged and leaves the batches for the
// next connect.
void settleOpenDecisions(sqlite::Database& database, DecisionJournal& journal, const std::string& filePath);

}  // namespace velmarin
