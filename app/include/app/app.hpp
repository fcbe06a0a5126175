#pragma once
// The one application object: holds the shell's context, the connected
// database and its path, and answers the page's operations.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_error.hpp"
#include "app/listing_cache.hpp"
#include "app/recent_files.hpp"
#include "shell/context.hpp"
#include "json/json_text.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

class App {
public:
    // lockWait: how long a statement waits for a lock that another
    // connection or process holds before it fails.
    explicit App(std::chrono::milliseconds lockWait = sqlite::kBusyTimeout) : lockWait_(lockWait) {}
    // Remembers the files it connects in recentFilesFolder (see RecentFiles).
    explicit App(std::filesystem::path recentFilesFolder, std::chrono::milliseconds lockWait = sqlite::kBusyTimeout)
        : lockWait_(lockWait), recentFiles_(std::move(recentFilesFolder)) {}

    // The shell's context handle; set once by startup, before the first page
    // call is served.
    std::atomic<shell::Context*> ctx{nullptr};
    // The connected database, replaced whole by a successful connectDB while
    // other calls may still be using the previous one.
    std::atomic<std::shared_ptr<sqlite::Database>> db;
    // Path of the database file last connected; replaced together with db.
    std::atomic<std::shared_ptr<const std::string>> path;

    void startup(shell::Context& context);
    void shutdown(shell::Context& context);

    // Operations the page may call. Each one that fails writes its log line
    // and then throws OperationFailed with the error text. Without a database
    // the listings answer "[]" and the changes do nothing.
    bool HasDefaultDB();
    bool LoadDefaultDB();
    bool PickDatabase();
    // The listing as JSON text: an array of {"id","query","approved"}
    // objects, or "null" when no row could be listed. An unchanged table
    // answers the very text object of the previous call.
    json::JsonText GetPendingQueries();
    json::JsonText GetApprovedQueries();
    // The same listings as the two above, kept for a while so that the page
    // can read them a range of rows at a time: each answers only
    // {"tag": "<tag>", "count": <rows>}, tagged with the tag, which names
    // the listing in ListingRows and ApproveListing. A row whose id the "id"
    // string cannot carry whole also has its bytes under "idhex".
    json::JsonText PendingListing();
    json::JsonText ApprovedListing();
    // Rows first to first + count - 1 of the kept listing tagged tag, as a
    // JSON array; cut short at the listing's end. Fails when that listing is
    // no longer kept (two newer ones of its kind have replaced it).
    json::JsonText ListingRows(const std::string& tag, std::int64_t first, std::int64_t count);
    // Approves (approved != 0) or deletes (approved == 0) the rows listed
    // under id.
    void SetApproval(const std::string& id, std::int64_t approved);
    // SetApproval for the id whose bytes are idHex in hex digits: a listed
    // row's "idhex".
    void SetApprovalOfIdBytes(const std::string& idHex, std::int64_t approved);
    // Approves every pending row.
    void ApproveAll();
    // Approves, in one transaction, the rows of the kept pending listing
    // tagged tag that are still pending; fails, approving nothing, when that
    // listing is no longer kept.
    void ApproveListing(const std::string& tag);
    // Approves, in one transaction, the rows listed under each of ids that
    // are still pending; every other row stays as it is.
    void ApproveListed(const std::vector<std::string>& ids);

    // The remembered files, newest first, as JSON text: an array of
    // {"path","name","folder","exists"} objects.
    json::JsonText GetRecentFiles();
    // connectDB on one of the remembered files; false, with a log line, for
    // a path that is not among them.
    bool ConnectRecentFile(const std::string& path);
    // What the page shows first when it loads, as JSON text
    // {"connected","restored"}: connects the file the process was asked to
    // open (requestOpen), if any, and tells whether the page was loaded again
    // after its renderer died (pageRestored); then forgets both.
    json::JsonText TakeOpenRequest();

    // Internal: opens and checks a handle on path; on success stores it,
    // remembers the file and tells the shell.
    bool connectDB(const std::string& path);

    // Hooks of the shell, on its main thread. The process was asked to open
    // path (its command line, or a later start of the program): the page's
    // next load connects it as if it had been picked.
    void requestOpen(const std::string& path);
    // The page is being loaded again because its renderer died; the
    // connection stays.
    void pageRestored();

private:
    // The "connection failed" error dialog, through ctx.
    void showConnectionError(const std::string& message);

    const std::chrono::milliseconds lockWait_;
    RecentFiles recentFiles_;
    // What requestOpen and pageRestored left for TakeOpenRequest.
    std::mutex openRequestMutex_;
    std::optional<std::string> requestedPath_;
    bool restored_ = false;
    // The whole listings, answered again while the file is unchanged.
    ListingCache pendingListing_;
    ListingCache approvedListing_;
    // The listings read a range at a time: the newest and the one before, so
    // that a range or approve-all asked for just as a newer listing is made
    // still finds the listing the page shows.
    ListingCache pendingRanges_{2};
    ListingCache approvedRanges_{2};
};

}  // namespace velmarin
