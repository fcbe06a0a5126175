#pragma once
// The approval store: one connected database file's Approval table, its
// listings (kept and read a range of rows at a time, or written whole) and
// the decisions taken on its rows. It knows nothing of the page, the window or
// the user's language. A call that fails writes its log line and throws:
// ConnectionFailed for a file that cannot be connected, OperationFailed for
// everything else. Safe for use from many threads at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/json_text.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/decision/decision_steps.hpp"
#include "review/decision/shown_effect.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/narrowing/listing_filter.hpp"
#include "review/rows/operation_failed.hpp"
#include "review/store/connected_file.hpp"
#include "review/store/file_listings.hpp"
#include "sqlite/database.hpp"
#include "sqltext/finding.hpp"

namespace velmarin {

// A file that could not be connected; what() is the database's error text.
class ConnectionFailed : public std::runtime_error {
public:
    // Opening: no handle could be made on the file. Reading: the handle was
    // made but the file could not be read through it. NotATable: its
    // Approval is a view, on which a decision would change nothing.
    enum class Stage { Opening, Reading, NotATable };

    ConnectionFailed(Stage stage, const std::string& reason) : std::runtime_error(reason), stage_(stage) {}
    Stage stage() const noexcept { return stage_; }

private:
    Stage stage_;
};

// A listing kept to be read a range of rows at a time, as its caller is
// answered: the summary (see listingSummary), tagged with the listing's tag,
// how many rows it holds, and how many the listing it was picked from holds
// (the same for a listing of all the rows of its kind).
// A take-back that was refused: nothing was changed. what() says why, for
// the log; reason() tells the caller which case it is.
class TakeBackRefused : public std::runtime_error {
public:
    enum class Reason {
        NoFile,          // no file is connected, or no decision log kept
        NoSuchDecision,  // no entry of that seq approves or rejects a row
        OtherFile,       // the entry is of another file than the connected one
        NotOneRow,       // the decision decided more than one row
        DecidedSince,    // a later entry decides the same row, or took it back already
        RowChanged,      // the file's row is not as the decision left it
    };
    TakeBackRefused(Reason reason, const std::string& why) : std::runtime_error(why), reason_(reason) {}
    Reason reason() const noexcept { return reason_; }

private:
    Reason reason_;
};

// What a decision decided: how many rows, and the seq of the first of their
// entries in the decision log (0 when none was written).
struct Decided {
    std::size_t count = 0;
    std::int64_t firstSeq = 0;
};

struct RangedListing {
    json::JsonText summary;
    std::size_t rowCount = 0;
    std::size_t queueCount = 0;
    bool whole = true;  // false for the first rows of the kind alone
};

class ApprovalStore {
public:
    // lockWait: how long a statement waits for a lock that another
    // connection or process holds before it fails. journal: the decision log
    // every decision is written to before it is committed (see
    // logged_decision.hpp), and which each connect settles the file's
    // unfinished decisions in; a store without one decides unlogged.
    explicit ApprovalStore(std::chrono::milliseconds lockWait = sqlite::kBusyTimeout,
                           DecisionJournal* journal = nullptr)
        : lockWait_(lockWait), journal_(journal) {}

    // Has observe told each step of every logged decision; set before any
    // decision is made.
    void observeDecisionSteps(DecisionStepObserver observe) { observeSteps_ = std::move(observe); }
    // Has observe told, on a thread of the store's, the tag and the level
    // counts ({"high":a,"moderate":b,"low":c}) of each pending listing
    // answered before its rows' risks were made, once they are: the
    // summary with them is then answered. Set before the first connect.
    using CountsObserver = std::function<void(const std::string& tag, const std::string& levelsJson)>;
    void observePendingCounts(CountsObserver observe) { observeCounts_ = std::move(observe); }
    // Has each file's first listings answered from their first rows in the
    // listing's order, before the scan of every row has ended, and observe
    // told, on the scan's thread, when it has: a listing asked for then is
    // whole, with its counts on their way. Without it, every listing is
    // whole when answered. Set before the first connect.
    void observeWholeListings(std::function<void()> observe) { observeWhole_ = std::move(observe); }

    // Opens path and checks that it can be read; on success it replaces the
    // connected file whole, while calls still running keep the previous one
    // until they end, and settles the file's decisions left without an
    // outcome in the log. An Approval that is a view is refused before
    // anything is written. Logs each step; a failure keeps the connected
    // file and throws ConnectionFailed.
    void connect(const std::string& path);
    bool isConnected() const;
    // Rows the listings have read of the connected file so far (0 without
    // one): what a refresh costs, for those who measure it.
    std::uint64_t rowsRead() const;
    // The connected file's full path as the decision log records it, or
    // nothing while no file is connected.
    std::optional<std::string> connectedPath() const;
    // Ends every statement running on the connected file at once, a wait for
    // another process's lock included, and closes it; later calls fail.
    void close();

    // Without a connected file the listings answer "[]" and the decisions
    // do nothing. With a journal, each decision writes one batch of entries,
    // the rows it decided, and a journal that cannot be opened or written
    // refuses it (see decideLogged).

    // The whole listings as JSON text: an array of {"id","query","approved"}
    // objects, or "null" when no row could be listed, read by one statement
    // (see wholeRowsOf). An unchanged table answers the very text object of
    // the previous call.
    json::JsonText pendingQueries();
    json::JsonText approvedQueries();
    // The same listings, kept for a while under their tag so that they can
    // be read a range of rows at a time (listingRows) and approved exactly
    // (approveListing). What is kept of each row is its key and its text's
    // hash (see KeptListing): the rows are read from the file when they are
    // asked for. A row whose id the "id" string cannot carry whole also has
    // its bytes under "idhex"; every row also has its query's risk ("risk"
    // and "findings"), and the summary counts the rows of each level. With a
    // journal, an approved row whose text differs from the text its latest
    // approval in the log approved carries "changedAfterApproval": true and
    // "approvedText" (see changedMarks). A file's first listings may hold
    // only its first rows (see observeWholeListings).
    RangedListing pendingListing();
    RangedListing approvedListing();
    // The rows of the pending listing whose risk is level, as a listing of
    // their own, kept and read like the others; its summary counts the
    // levels of the whole pending listing.
    RangedListing pendingListingOfLevel(sqltext::Level level);
    // The rows of the pending (approved) listing that filter selects, as a
    // listing of their own, kept and read like the others; its summary also
    // tells the number of rows of the whole listing ("total"), and counts
    // the levels of the rows the filter's words and shape select (see
    // narrowedListing). A filter that keeps every row answers the listing
    // itself.
    RangedListing pendingListingFiltered(const ListingFilter& filter);
    RangedListing approvedListingFiltered(const ListingFilter& filter);
    // The query shapes of the pending rows that filter's words and level
    // select, most frequent first, kept under the summary's tag and read a
    // range at a time with shapeRows (see shapeListing), which fails as
    // listingRows does.
    json::JsonText pendingShapes(const ListingFilter& filter);
    json::JsonText shapeRows(const std::string& tag, std::int64_t first, std::int64_t count);
    // Rows first to first + count - 1 of the kept listing tagged tag, as a
    // JSON array of the rows as the file holds them now, a row gone from it
    // since the listing null; cut short at the listing's end. Fails when
    // that listing is no longer kept: two newer ones of its kind have
    // replaced it, or it was made on a file connected before, and, for a
    // caller that needs every row of the listing (EveryRow), when it holds
    // only the first rows of its kind.
    json::JsonText listingRows(const std::string& tag, std::int64_t first, std::int64_t count,
                               ListingNeed need = ListingNeed::FirstRows);
    // The level counts of the kept listing tagged tag, as JSON
    // {"high":a,"moderate":b,"low":c}: what its summary tells once its risks
    // are made, which this waits for. Fails as listingRows does.
    json::JsonText listingLevels(const std::string& tag);

    // Approves (approve) or deletes (!approve) the rows listed under id;
    // reason goes into the log with the decision, and so does shown, the
    // preview the reviewer saw, when it is of the rows decided.
    Decided setApproval(const std::string& id, bool approve, const std::string& reason = {},
                        const std::optional<EffectShown>& shown = std::nullopt);
    // setApproval for the id whose bytes are idHex in hex digits: a listed
    // row's "idhex".
    Decided setApprovalOfIdBytes(const std::string& idHex, bool approve, const std::string& reason = {},
                                 const std::optional<EffectShown>& shown = std::nullopt);
    // Approves every pending row a listing shows: one with an id and a
    // query.
    Decided approveAll();
    // Approves, in one transaction, the rows of the kept pending listing (of
    // all the rows, or of one level) tagged tag that are still pending and
    // hold the text listed: a row whose text changed since, or that took a
    // listed row's key, is not the row listed and stays as it is. Fails,
    // approving nothing, when that listing is no longer kept (as for
    // listingRows). shown, the preview of the listing's rows the reviewer
    // saw, goes into the log when it is of the rows approved.
    Decided approveListing(const std::string& tag, const std::optional<EffectShown>& shown = std::nullopt);
    // Deletes, in one transaction logged as one batch, the rows of the kept
    // pending listing tagged tag (the whole one or a narrowed one) that are
    // still pending and hold the text listed; fails, deleting nothing, when
    // that listing is no longer kept.
    Decided rejectListing(const std::string& tag);
    // approveListing for the rows of that listing whose risk is not high;
    // a row whose text has changed since, to a high one or any other, stays
    // pending.
    Decided approveListingExceptHigh(const std::string& tag);
    // Approves, in one transaction, the rows listed under each of ids that
    // are still pending; every other row stays as it is.
    Decided approveListed(const std::vector<std::string>& ids);

    // Takes back the approval or the rejection of one row of the connected
    // file that the decision log holds as entry seq, in one transaction
    // logged as an undo batch that names seq: the row is put back as it was,
    // with the same id as stored, the same text and approved 0. Only while
    // nothing has touched the row since: for a rejection, no row with that
    // id exists now; for an approval, the row is still approved and holds
    // the text approved; and no later entry names the row. Otherwise throws
    // TakeBackRefused, changing nothing; the journal's failures as the
    // decisions' own.
    Decided takeBack(std::int64_t seq);

private:
    // Runs a decision on file (see decideLogged) and answers what it
    // decided; shown is the preview the reviewer saw, if any.
    Decided decide(ConnectedFile& file, const std::string& name, decisions::Action action, const std::string& reason,
                   const std::optional<EffectShown>& shown,
                   const std::function<std::vector<decisions::DecidedRow>(sqlite::Transaction&)>& change);
    // approveListed's work.
    Decided approveIds(ConnectedFile& file, const std::vector<std::string>& ids);
    // The decisions on the rows of a kept listing (see approveListing).
    Decided decideListedRows(ConnectedFile& file, const KeptListing& listing, bool approve, decisions::Action action,
                             bool keepHighPending, const std::optional<EffectShown>& shown = std::nullopt);

    const std::chrono::milliseconds lockWait_;
    DecisionJournal* const journal_;
    DecisionStepObserver observeSteps_;
    CountsObserver observeCounts_;
    std::function<void()> observeWhole_;
    // The connected file with its listings; null until the first connect.
    std::shared_ptr<ConnectedFile> connectedFile() const;

    // The connected file, replaced whole by a successful connect. Every call
    // takes one copy under connectedMutex_ and works on that copy; the mutex
    // guards only the copy, never a call's work. A plain mutex rather than
    // std::atomic<std::shared_ptr>, whose lock bit the thread sanitizer
    // cannot follow.
    mutable std::mutex connectedMutex_;
    std::shared_ptr<ConnectedFile> connected_;
};

}  // namespace velmarin
