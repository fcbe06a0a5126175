// ApprovalStore's take-back of a decision on one row: the row put back as
// the decision found it, while nothing has touched it since.
#include <optional>

#include "decisions/file_entries.hpp"
#include "log/log.hpp"
#include "review/decision/logged_decision.hpp"
#include "review/store/approval_store.hpp"

namespace velmarin {

namespace {

// Throws TakeBackRefused, logging why.
[[noreturn]] void refuseTakeBack(TakeBackRefused::Reason reason, const std::string& why) {
    log::print("TakeBack: refused: " + why);
    throw TakeBackRefused(reason, why);
}

// The decision of entry seq, as the journal holds it, if one row of file
// may be put back by it; refuses otherwise.
decisions::LoggedRowDecision decisionToTakeBack(DecisionJournal& journal, const ConnectedFile& file, std::int64_t seq) {
    using Reason = TakeBackRefused::Reason;
    const std::optional<decisions::LoggedRowDecision> decision =
        journal.use([&](decisions::DecisionLog& log) { return decisions::loggedRowDecision(log, seq); });
    const std::string entry = "entry " + std::to_string(seq);
    if (!decision || (decision->action != decisions::Action::Approve && decision->action != decisions::Action::Reject))
        refuseTakeBack(Reason::NoSuchDecision, entry + " is no approval or rejection in the log");
    if (decision->filePath != file.filePath())
        refuseTakeBack(Reason::OtherFile, entry + " decided on " + decision->filePath + ", not the connected file");
    if (decision->batchEntries != 1)
        refuseTakeBack(Reason::NotOneRow,
                       entry + " is one of " + std::to_string(decision->batchEntries) + " rows decided together");
    if (decision->decidedSince)
        refuseTakeBack(Reason::DecidedSince, entry + "'s row has been decided again, or taken back, since");
    return *decision;
}

// The change that puts back the row decision left: a rejected row inserted
// again, pending, while no row holds its id; an approved row made pending
// again while it is the one row of its id, still approved and with the text
// approved.
std::vector<decisions::DecidedRow> putBack(sqlite::Transaction& transaction,
                                           const decisions::LoggedRowDecision& decision) {
    const std::string condition = kStoredIdCondition;
    sqlite::Statement rows =
        transaction.prepare("SELECT approved > 0 AND query IS ?3 FROM Approval WHERE " + condition);
    bindStoredId(rows, decision.id);
    rows.bindText(3, decision.query);
    std::size_t found = 0;
    std::int64_t asApproved = 0;
    for (; rows.step(); ++found) rows.scanColumn(0, asApproved);
    const bool rejected = decision.action == decisions::Action::Reject;
    if (rejected && found != 0)
        refuseTakeBack(TakeBackRefused::Reason::RowChanged, "a row with the rejected row's id is in the file again");
    if (!rejected && (found != 1 || asApproved == 0))
        refuseTakeBack(TakeBackRefused::Reason::RowChanged,
                       "the approved row is no longer the one row of its id, approved with the text approved");
    sqlite::Statement change = transaction.prepare(
        rejected ? "INSERT INTO Approval (id, query, approved) VALUES (?1, ?3, 0) RETURNING id, query"
                 : "UPDATE Approval SET approved = 0 WHERE " + condition + " AND query IS ?3 RETURNING id, query");
    bindStoredId(change, decision.id);
    change.bindText(3, decision.query);
    return returnedRows(change);
}

}  // namespace

Decided ApprovalStore::takeBack(std::int64_t seq) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file || journal_ == nullptr)
        refuseTakeBack(TakeBackRefused::Reason::NoFile, "no file is connected, or no decision log is kept");
    const decisions::LoggedRowDecision decision = decisionToTakeBack(*journal_, *file, seq);
    DecisionRequest request{"TakeBack", decisions::Action::Undo, {}, file->filePath(), seq};
    const LoggedDecision decided = decideLogged(
        file->database(), journal_, request,
        [&](sqlite::Transaction& transaction) { return putBack(transaction, decision); }, observeSteps_);
    return {decided.rows.size(), decided.firstSeq};
}

}  // namespace velmarin
