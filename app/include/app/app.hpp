#pragma once
// The page's side of the process: answers the page's operations from the
// approval store, and carries out what the store leaves to the user's
// session: choosing and connecting a file, telling the user why a file
// could not be connected, the recently connected files, and what the shell
// tells the process (its context, a file it was asked to open, a page
// loaded again).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/kept_histories.hpp"
#include "app/log_checkpoints.hpp"
#include "app/new_query_notice.hpp"
#include "app/recent_files.hpp"
#include "app/short_effects.hpp"
#include "app/shown_previews.hpp"
#include "app/target_links.hpp"
#include "json/json_text.hpp"
#include "preview/target_preview.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/store/approval_store.hpp"
#include "shell/context.hpp"

namespace velmarin {

class App {
public:
    // lockWait: how long a statement waits for a lock that another
    // connection or process holds before it fails.
    explicit App(std::chrono::milliseconds lockWait = sqlite::kBusyTimeout) : store_(lockWait, &journal_) {
        tellCountsToPage();
    }
    // Remembers the files it connects in recentFilesFolder (see RecentFiles).
    explicit App(const std::filesystem::path& recentFilesFolder,
                 std::chrono::milliseconds lockWait = sqlite::kBusyTimeout)
        : store_(lockWait, &journal_), recentFiles_(recentFilesFolder), targets_(recentFilesFolder) {
        tellCountsToPage();
    }
    // Also keeps the reviewer's decisions in the log at decisionLogPath. An
    // App made without one has no log, and so refuses every decision. An
    // empty recentFilesFolder remembers nothing.
    // The log's checkpoints are written and kept as checkpoints says; by
    // default none is kept.
    App(const std::filesystem::path& recentFilesFolder, std::string decisionLogPath,
        std::chrono::milliseconds lockWait = sqlite::kBusyTimeout, LogCheckpoints checkpoints = {})
        : journal_(std::move(decisionLogPath)),
          store_(lockWait, &journal_),
          recentFiles_(recentFilesFolder),
          targets_(recentFilesFolder),
          checkpoints_(std::move(checkpoints)) {
        tellCountsToPage();
    }

    // Hooks of the shell. startup: on a thread of its own, before the first
    // page call is served; shutdown: on the main thread once the window has
    // closed, ending the calls still running on the connected file, then
    // keeping a checkpoint of the decision log; nothing is told to the shell
    // after it.
    void startup(shell::Context& context);
    void shutdown(shell::Context& context);
    // Main thread. The process was asked to open path (its command line, or
    // a later start of the program): the page's next load connects it as if
    // it had been picked.
    void requestOpen(const std::string& path);
    // Main thread. The page is being loaded again because its renderer
    // died; the connection stays.
    void pageRestored();

    // The operations the page calls, under the names the page knows them
    // by. Each one that fails writes its log line and then throws
    // OperationFailed with the error text. Without a database the listings
    // answer "[]" and the changes do nothing.

    // Whether anything is at the default file, queries.db in the working
    // directory.
    bool HasDefaultDB();
    // Connects the default file; false when it could not be connected.
    bool LoadDefaultDB();
    // Connects the file the user picks; false when none was picked or it
    // could not be connected. A dialog that failed is logged and told to
    // the user in an error dialog.
    bool PickDatabase();
    // The whole listings (see ApprovalStore::pendingQueries).
    json::JsonText GetPendingQueries();
    json::JsonText GetApprovedQueries();
    // The listings' summaries (see ApprovalStore::pendingListing); new
    // pending queries (NewQueryNotice) are told to the shell.
    json::JsonText PendingListing();
    json::JsonText ApprovedListing();
    // The pending rows of one risk level ("high", "moderate" or "low") as a
    // listing of their own (see ApprovalStore::pendingListingOfLevel); the
    // whole pending count is told to the shell. Any other level fails.
    json::JsonText PendingListingOfLevel(const std::string& level);
    json::JsonText ListingRows(const std::string& tag, std::int64_t first, std::int64_t count);
    // The level counts of a kept listing (see ApprovalStore::listingLevels).
    // A pending listing answered before its counts were made has them told
    // to the page as soon as they are, as the event "listingLevels" with
    // {"tag","levels"}.
    json::JsonText ListingLevels(const std::string& tag);
    // The listings narrowed by a filter, given as JSON text (see
    // ListingFilter and ApprovalStore::pendingListingFiltered), and the
    // query shapes of the pending rows (ApprovalStore::pendingShapes), read
    // a range at a time with ShapeRows. A filter that cannot be read fails.
    json::JsonText PendingListingFiltered(const std::string& filter);
    json::JsonText ApprovedListingFiltered(const std::string& filter);
    json::JsonText PendingShapes(const std::string& filter);
    json::JsonText ShapeRows(const std::string& tag, std::int64_t first, std::int64_t count);
    // The decisions below each write their entries to the decision log
    // before they are saved, and fail, deciding nothing, when the log cannot
    // be opened ("Karar günlüğü açılamadı: ...") or written ("Karar
    // günlüğe yazılamadı: ...").

    //
    // Each answers what it decided as JSON text {"decided":N}: the number
    // of rows approved or deleted. A decision on one row that decided one
    // also answers "seq", the seq of its entry in the log, by which
    // TakeBack takes it back.

    // Approves (approved != 0) or deletes (approved == 0) the rows listed
    // under id.
    json::JsonText SetApproval(const std::string& id, std::int64_t approved);
    // SetApproval for the id whose bytes are idHex in hex digits: a listed
    // row's "idhex".
    json::JsonText SetApprovalOfIdBytes(const std::string& idHex, std::int64_t approved);
    // The same with the reviewer's reason, logged with the decision: at most
    // kMaxReasonLength characters (Unicode code points); a longer one fails.
    json::JsonText SetApprovalWithReason(const std::string& id, std::int64_t approved, const std::string& reason);
    json::JsonText SetApprovalOfIdBytesWithReason(const std::string& idHex, std::int64_t approved,
                                                  const std::string& reason);
    json::JsonText ApproveAll();
    json::JsonText ApproveListing(const std::string& tag);
    // ApproveListing for the rows whose risk is not high.
    json::JsonText ApproveListingExceptHigh(const std::string& tag);
    // ApproveListing confirmed while the total ApprovalsTotal answered
    // under shown was on screen: the log keeps that total with the
    // approvals when it was made of exactly the rows approved, on the
    // connected file's target (see SetApprovalWithPreview).
    json::JsonText ApproveListingWithPreview(const std::string& tag, std::int64_t shown);
    // Rejects exactly the rows of a kept pending listing that are still
    // pending (see ApprovalStore::rejectListing).
    json::JsonText RejectListing(const std::string& tag);
    // Takes back the decision on one row whose log entry is seq, as a
    // decision's "seq" named it (see ApprovalStore::takeBack): answers
    // {"decided":1}, logged as an undo that names seq. A take-back that is
    // refused fails with the user's text of why, changing nothing.
    json::JsonText TakeBack(std::int64_t seq);
    // The findings' texts as JSON text: an object mapping each finding's
    // code to {"title","sentence"}, in Turkish.
    json::JsonText FindingTexts();
    // The decision log's state as JSON text: {"ok":true,"path":"<full
    // path>"}, or {"ok":false,"path":"...","message":"Karar günlüğü
    // açılamadı: ..."} while it cannot be opened (and no decision is made).
    json::JsonText DecisionLogState();

    static constexpr std::size_t kMaxReasonLength = 2000;

    // The decision history, read from the decision log. A log that cannot
    // be opened fails each of them with its text ("Karar günlüğü açılamadı:
    // ...").
    //
    // The entries filterJson selects (see HistoryFilter; "onlyThisFile"
    // selects the connected file's, and nothing while none is connected),
    // newest first, kept under a tag for DecisionHistoryRows: JSON text
    // {"tag","count"}. Malformed filter text fails.
    json::JsonText DecisionHistory(const std::string& filterJson);
    // Entries first to first + count - 1 of the history kept under tag, as
    // historyRowsJson writes them; cut short at its end. Fails when that
    // history is no longer kept: two newer ones have replaced it.
    json::JsonText DecisionHistoryRows(const std::string& tag, std::int64_t first, std::int64_t count);
    // Writes the entries filterJson selects to a file the user picks in the
    // save dialog, as format "csv" or "jsonl" (see decisions/export.hpp),
    // and the log's checkpoint beside it, "<file>.checkpoint": JSON text
    // {"written":N,"path":"..."}, or {"cancelled":true} when the user
    // picked none. A file that cannot be written fails, with the file that
    // was there left as it was; a checkpoint that cannot be written is
    // logged.
    json::JsonText ExportDecisions(const std::string& filterJson, const std::string& format);
    // Checks the whole log (decisions::verify) and then every kept
    // checkpoint (LogCheckpoints): JSON text
    // {"intact":true,"count":N,"checkpoints":M,"message":"..."} or
    // {"intact":false,"message":"..."} with "seq" when an entry is named,
    // the message in Turkish.
    json::JsonText VerifyDecisionLog();
    // The same with the one checkpoint the user picks in the open dialog
    // instead of the kept ones; {"cancelled":true} when none was picked.
    json::JsonText VerifyDecisionLogWithCheckpoint();

    // The connected file as JSON text {"path":"<full path>","name":"<its
    // file name>"}, or null while none is connected. Each connect tells it
    // to the page as well, as the event "connectedFile".
    json::JsonText GetConnectedFile();

    // The remembered files, newest first, as JSON text: an array of
    // {"path","name","folder","exists"} objects.
    json::JsonText GetRecentFiles();
    // Connects one of the remembered files; false, with a log line, for a
    // path that is not among them.
    bool ConnectRecentFile(const std::string& path);
    // What the page shows first when it loads, as JSON text
    // {"connected","restored"}: connects the file the process was asked to
    // open (requestOpen), if any, and tells whether the page was loaded again
    // after its renderer died (pageRestored); then forgets both.
    json::JsonText TakeOpenRequest();
    // What the page's About box shows, as JSON text {"name", "version",
    // "licence", "decisionLog", "settingsFolder", "recentFilesFolder"}: the
    // program, and the full paths of the decision log, of the folder of
    // the settings and of the folder of the recent files' list ("" for
    // one this App does not keep).
    json::JsonText AboutProgram();

    // The target database of the connected file (see TargetLinks), kept in
    // the same folder as the recent files: JSON text {"path","name"}, or
    // null while none is linked or no file is connected.
    json::JsonText GetTarget();
    // Links the file the user picks in the open-file dialog as the
    // connected file's target; false when none was picked or no file is
    // connected. The connected file may be its own target.
    bool PickTarget();
    // Unlinks the connected file's target.
    void ClearTarget();
    // What text would do to the connected file's target, found on a
    // private copy (see preview::TargetPreview), as effectJson writes it;
    // null without a target. The preview is kept under its "shown" number
    // for a decision made while it is shown.
    json::JsonText PreviewQuery(const std::string& text);
    // Has the short forms of the previews of textsJson's texts (a JSON
    // array of strings: the queries of the pending rows in view) told to
    // the page as they are made, in the background at the lowest priority
    // (see ShortEffects), as the event "shortEffects" with
    // {"target":"<path>","shorts":[{"text","short","shown"}]}, shown the
    // number the preview is kept under for a decision made while its short
    // form is shown (see SetApprovalWithPreview), left out when there is
    // none (a target that could not be previewed); a later call drops
    // the texts of an earlier one not made yet. Nothing is told without a
    // target. Text that is not such an array fails.
    void ShortEffectsOf(const std::string& textsJson);
    // What approving the kept pending listing tagged tag would change on the
    // target, all its queries previewed in order on one copy: JSON text
    // {"made":true,"text":"Bu onaylar toplam N satırı değiştirecek (tablo
    // başına: ...)","shown":N}, the total kept under shown like a query's
    // preview (with the queries it was made of, for the log to keep with
    // the approval of those rows), or {"made":false,"text":"..."} saying why none was
    // made (a listing of more than kMostApprovalsTotalled queries, a target
    // that cannot be previewed); null without a target. Fails as
    // ListingRows does.
    json::JsonText ApprovalsTotal(const std::string& tag);
    static constexpr std::size_t kMostApprovalsTotalled = 1000;

    // SetApprovalWithReason (SetApprovalOfIdBytesWithReason) decided while
    // the preview PreviewQuery answered under shown was on screen: the log
    // keeps that preview's facts, target and target state with the
    // decision, as App made them, when the preview is still kept, is of
    // the connected file's target and of the very text decided; otherwise
    // the decision is logged without it.
    json::JsonText SetApprovalWithPreview(const std::string& id, std::int64_t approved, const std::string& reason,
                                          std::int64_t shown);
    json::JsonText SetApprovalOfIdBytesWithPreview(const std::string& idHex, std::int64_t approved,
                                                   const std::string& reason, std::int64_t shown);

    // Main thread, before the page loads: links target to the file the
    // process was asked to open (requestOpen) once it connects.
    void requestTarget(const std::string& target);

private:
    // Connects path; on success remembers the file and tells the shell, on
    // failure shows the user why. Answers whether it connected.
    bool connect(const std::string& path);
    // The "connection failed" error dialog, through the shell's context.
    void showConnectionError(const std::string& message);
    // A SQLite file picked in the open-file dialog titled title; none when
    // cancelled, or when the dialog failed, which the user is then shown.
    std::optional<std::string> pickDatabaseFile(shell::Context& context, std::string_view title);
    // Runs a decision of the store and answers what it decided (see
    // SetApproval), with the seq when ofOneRow; a log that could not be
    // opened or
    // written fails it with the user's text.
    template <typename Decision>
    json::JsonText decide(Decision decision, bool ofOneRow = false);
    // Tells the shell of the queries a pending listing of pendingCount rows
    // brings that are new.
    void tellNewQueries(std::size_t pendingCount);
    // Has the store's level counts told to the page (see ListingLevels), and
    // the end of a file's first scan, as "listingsWhole": the listings
    // answered before it held their first rows alone.
    void tellCountsToPage();
    // Tells the page `event` with detailJson, while the shell's context is
    // set and shutdown has not come.
    void tellPage(const std::string& event, const std::string& detailJson);
    // The preview of the connected file's target, made anew when the target
    // changes; none without one.
    std::shared_ptr<preview::TargetPreview> targetPreview();
    // Tells the page short forms the worker made (see ShortEffectsOf).
    void tellShortEffects(const std::string& target, const std::vector<ShortEffects::ShortForm>& made);
    // The preview kept under number, while it is of the connected file's
    // target; nothing otherwise, which is logged.
    std::optional<EffectShown> shownPreview(std::int64_t number);

    // The shell's context; set once by startup.
    std::atomic<shell::Context*> context_{nullptr};
    // Held while the page is told something, and by shutdown, after which
    // nothing is: the store's workers outlive the window.
    std::mutex tellMutex_;
    bool shutDown_ = false;  // guarded by tellMutex_
    // Before the store, which decides through it.
    DecisionJournal journal_{""};
    ApprovalStore store_;
    RecentFiles recentFiles_;
    TargetLinks targets_;
    LogCheckpoints checkpoints_;
    KeptHistories histories_;
    // What requestOpen and pageRestored left for TakeOpenRequest.
    std::mutex openRequestMutex_;
    std::optional<std::string> requestedPath_;
    std::optional<std::string> requestedTarget_;
    bool restored_ = false;
    std::mutex previewMutex_;
    std::shared_ptr<preview::TargetPreview> preview_;  // guarded by previewMutex_
    ShownPreviews shownPreviews_;
    std::mutex newQueriesMutex_;
    NewQueryNotice newQueries_;  // guarded by newQueriesMutex_
    // Last, so that its thread ends before anything it uses goes.
    ShortEffects shortEffects_{[this] { return targetPreview(); }, shownPreviews_,
                               [this](const std::string& target, const std::vector<ShortEffects::ShortForm>& made) {
                                   tellShortEffects(target, made);
                               }};
};

}  // namespace velmarin
