// ApprovalStore's decisions on the connected file's rows: by id, by a kept
// listing's keys, and every pending row.
#include <iterator>
#include <optional>

#include "log/log.hpp"
#include "review/decision/logged_decision.hpp"
#include "review/rows/listed_id.hpp"
#include "review/store/approval_store.hpp"
#include "review/store/file_listings.hpp"
#include "sqlite/conversions.hpp"

namespace velmarin {

Decided ApprovalStore::decide(ConnectedFile& file, const std::string& name, decisions::Action action,
                              const std::string& reason, const std::optional<EffectShown>& shown,
                              const std::function<std::vector<decisions::DecidedRow>(sqlite::Transaction&)>& change) {
    const DecisionRequest request{name, action, reason, file.filePath(), 0, shown};
    const LoggedDecision decided = decideLogged(file.database(), journal_, request, change, observeSteps_);
    return {decided.rows.size(), decided.firstSeq};
}

// Approves, in one transaction on the file, the rows listed under each of
// ids that are still pending.
Decided ApprovalStore::approveIds(ConnectedFile& file, const std::vector<std::string>& ids) {
    // Only rows a listing can show: pending, and with a query text.
    static const std::string kApproveListed = "UPDATE Approval SET approved = 1 WHERE " +
                                              std::string(kListedIdCondition) +
                                              " AND approved = 0 AND query IS NOT NULL RETURNING id, query";
    std::size_t unmatched = 0;
    const Decided decided =
        decide(file, "ApproveListed", decisions::Action::ApproveAll, {}, {}, [&](sqlite::Transaction& transaction) {
            unmatched = 0;
            std::vector<decisions::DecidedRow> decided;
            sqlite::Statement statement = transaction.prepare(kApproveListed);
            for (const std::string& id : ids) {
                statement.reset();
                bindListedId(statement, id);
                const std::size_t before = decided.size();
                appendReturnedRows(statement, decided);
                if (decided.size() == before) ++unmatched;
            }
            return decided;
        });
    // Rows decided or removed since the listing are no longer pending.
    if (unmatched != 0)
        log::print("ApproveListed: no pending row for " + std::to_string(unmatched) + " of " +
                   std::to_string(ids.size()) + " ids");
    return decided;
}

// Approves (approve) or deletes the rows of listing, found by their keys,
// that are still pending and hold the very text listed, in one transaction
// on the file; with keepHighPending, a row whose listed risk is high is
// passed over. A row changed since the listing is not the row the reviewer
// saw, and stays as it is.
Decided ApprovalStore::decideListedRows(ConnectedFile& file, const KeptListing& listing, bool approve,
                                        decisions::Action action, bool keepHighPending,
                                        const std::optional<EffectShown>& shown) {
    const std::string name = approve ? "ApproveListed" : "RejectListed";
    const std::string pending = " WHERE " + listing.key->condition() + " AND approved = 0 AND query IS NOT NULL";
    const std::string change =
        (approve ? "UPDATE Approval SET approved = 1" : "DELETE FROM Approval") + pending + " RETURNING id, query";
    if (keepHighPending) listing.risks->wait();
    std::size_t gone = 0;
    std::size_t changed = 0;
    std::size_t high = 0;
    const Decided decided = decide(file, name, action, {}, shown, [&](sqlite::Transaction& transaction) {
        gone = changed = high = 0;
        std::vector<decisions::DecidedRow> decided;
        sqlite::Statement text = transaction.prepare("SELECT query FROM Approval" + pending);
        sqlite::Statement statement = transaction.prepare(change);
        sqlite::ColumnText query;
        for (std::size_t row = 0; row < listing.rowCount(); ++row) {
            if (keepHighPending && listing.risks->rows()[row].level == sqltext::Level::High) {
                ++high;
                continue;
            }
            // The write lock is held from the transaction's start, so the
            // text checked here is the one the change decides.
            text.reset();
            listing.keys.bind(row, text);
            if (!text.step()) {
                ++gone;
                continue;
            }
            text.scanColumn(0, query);
            if (listedTextOf(query.view(), listing.textSeed) != listing.texts[row]) {
                ++changed;
                continue;
            }
            statement.reset();
            listing.keys.bind(row, statement);
            appendReturnedRows(statement, decided);
        }
        return decided;
    });
    const std::string ofRows = " of " + std::to_string(listing.rowCount()) + " listed rows";
    if (high != 0) log::print(name + ": " + std::to_string(high) + ofRows + " hold a high-risk text and stay pending");
    if (changed != 0)
        log::print(name + ": " + std::to_string(changed) + ofRows + " hold another text now and stay as they are");
    // Rows decided or removed since the listing are no longer pending.
    if (gone != 0) log::print(name + ": " + std::to_string(gone) + ofRows + " are no longer pending");
    return decided;
}

Decided ApprovalStore::setApproval(const std::string& id, bool approve, const std::string& reason,
                                   const std::optional<EffectShown>& shown) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file) return {};

    static const std::string kApprove =
        "UPDATE Approval SET approved = 1 WHERE " + std::string(kListedIdCondition) + " RETURNING id, query";
    static const std::string kDelete =
        "DELETE FROM Approval WHERE " + std::string(kListedIdCondition) + " RETURNING id, query";
    const Decided decided =
        decide(*file, approve ? "Update" : "Delete", approve ? decisions::Action::Approve : decisions::Action::Reject,
               reason, shown, [&](sqlite::Transaction& transaction) {
                   sqlite::Statement statement = transaction.prepare(approve ? kApprove : kDelete);
                   bindListedId(statement, id);
                   return returnedRows(statement);
               });
    if (decided.count == 0) log::print("SetApproval: no row with id " + sqlite::quoteValue(id));
    return decided;
}

Decided ApprovalStore::setApprovalOfIdBytes(const std::string& idHex, bool approve, const std::string& reason,
                                            const std::optional<EffectShown>& shown) {
    std::optional<std::string> id = bytesOfHex(idHex);
    if (!id)
        failOperation(approve ? "Update Error: " : "Delete Error: ",
                      "an id's bytes are hex digits, not " + sqlite::quoteValue(idHex));
    return setApproval(*id, approve, reason, shown);
}

Decided ApprovalStore::approveAll() {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file) return {};
    // A row without an id or a query is never listed, and is left as it is.
    return decide(*file, "ApproveAll", decisions::Action::ApproveAll, {}, {}, [](sqlite::Transaction& transaction) {
        sqlite::Statement statement = transaction.prepare(
            "UPDATE Approval SET approved = 1 WHERE approved = 0 AND id IS NOT NULL AND query IS NOT NULL "
            "RETURNING id, query");
        return returnedRows(statement);
    });
}

Decided ApprovalStore::approveListing(const std::string& tag, const std::optional<EffectShown>& shown) {
    // The listing is looked for on, and its rows approved in, the one file
    // connected when the call began.
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing =
        wholeKeptListing(file, tag, pendingListingCaches(), "ApproveListing Error: ");
    return decideListedRows(*file, *listing, true, decisions::Action::ApproveAll, false, shown);
}

Decided ApprovalStore::rejectListing(const std::string& tag) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing =
        wholeKeptListing(file, tag, pendingListingCaches(), "RejectListing Error: ");
    // Only rows still pending: a row approved since the listing stays.
    return decideListedRows(*file, *listing, false, decisions::Action::Reject, false);
}

Decided ApprovalStore::approveListingExceptHigh(const std::string& tag) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing =
        wholeKeptListing(file, tag, pendingListingCaches(), "ApproveListing Error: ");
    return decideListedRows(*file, *listing, true, decisions::Action::ApproveAllButHigh, true);
}

Decided ApprovalStore::approveListed(const std::vector<std::string>& ids) {
    if (const std::shared_ptr<ConnectedFile> file = connectedFile()) return approveIds(*file, ids);
    return {};
}

}  // namespace velmarin
