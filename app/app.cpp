#include "app/app.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "app/approval_json.hpp"
#include "app/content_tag.hpp"
#include "app/kept_listing.hpp"
#include "app/listed_id.hpp"
#include "log/log.hpp"
#include "sqlite/conversions.hpp"

namespace velmarin {
namespace {

constexpr const char* kDefaultDatabaseName = "queries.db";
constexpr const char* kConnectionErrorTitle = "Bağlantı Hatası";

// The working directory joined with the default file name, worked out afresh
// on every call; the bare name when the directory cannot be determined.
std::string defaultDatabasePath() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    if (error) return kDefaultDatabaseName;
    return (directory / kDefaultDatabaseName).lexically_normal().string();
}

std::string errorTextOf(const std::exception& error) {
    return error.what();
}

// Why a range or approve-all names a listing that cannot be found.
std::string noLongerKept(const std::string& tag) {
    return "the listing " + sqlite::quoteValue(tag) + " is no longer kept; list again";
}

constexpr std::string_view kPendingListing = "SELECT id, query, approved FROM Approval WHERE approved = 0";
constexpr std::string_view kApprovedListing = "SELECT id, query, approved FROM Approval WHERE approved > 0";

// What a listing answers while no database is connected.
std::shared_ptr<const KeptListing> noDatabaseListing() {
    static const auto empty = [] {
        std::string text = "[]";
        std::string tag = contentTag(text);
        return std::make_shared<const KeptListing>(
            KeptListing{{std::make_shared<const std::string>(std::move(text)), std::move(tag)}, {}});
    }();
    return empty;
}

// Runs a listing, or answers the one it gave last time when the file has
// not changed since. The data version is read before the query runs: a
// change committed in between then only costs a listing too many, never a
// stale one. A version that cannot be read (the file locked by another
// process for longer than the lock wait, or not a database) fails the
// listing at once: the query would meet the same lock and wait as long
// again.
std::shared_ptr<const KeptListing> listOrReuse(const std::shared_ptr<sqlite::Database>& handle, ListingCache& cache,
                                               std::string_view sql, ListingForm form) {
    if (!handle) return noDatabaseListing();

    std::int64_t version = 0;
    try {
        version = handle->dataVersion();
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
    if (std::shared_ptr<const KeptListing> kept = cache.find(handle, version)) return kept;

    const std::size_t expectedSize = cache.lastSize();
    cache.makeRoomForOneMore();
    ListingJson listing = listingJson(*handle, sql, expectedSize, form);
    auto made = std::make_shared<const KeptListing>(
        KeptListing{{std::make_shared<const std::string>(std::move(listing.text)), tagOfHash(listing.hash)},
                    std::move(listing.rowStarts)});
    return cache.store(handle, version, std::move(made));
}

// Runs body(transaction) in one transaction that holds the write lock from
// its start, and commits it. A failure to begin or of the body is logged as
// "<name> Error: %v", one to commit as "<name> Commit Error: %v"; either way
// the transaction is rolled back (a commit that meets a lock leaves it open)
// and OperationFailed is thrown.
template <class Body>
void writeInTransaction(sqlite::Database& database, const std::string& name, Body body) {
    std::optional<sqlite::Transaction> transaction;
    try {
        transaction.emplace(database.begin());
        body(*transaction);
    } catch (const sqlite::Error& error) {
        if (transaction) transaction->rollback();
        failOperation(name + " Error: ", errorTextOf(error));
    }
    try {
        transaction->commit();
    } catch (const sqlite::Error& error) {
        transaction->rollback();
        failOperation(name + " Commit Error: ", errorTextOf(error));
    }
}

}  // namespace

void App::startup(shell::Context& context) {
    ctx.store(&context);
}

void App::shutdown(shell::Context&) {
    // The handle stays in db; calls still running see it closed. Their
    // statements end at once, a wait for another process's lock included, so
    // that the close waits for none of them.
    if (std::shared_ptr<sqlite::Database> handle = db.load()) {
        handle->interrupt();
        handle->close();
    }
}

bool App::HasDefaultDB() {
    struct stat status;
    return ::stat(defaultDatabasePath().c_str(), &status) == 0;
}

bool App::LoadDefaultDB() {
    return connectDB(defaultDatabasePath());
}

bool App::PickDatabase() {
    shell::Context* context = ctx.load();
    if (context == nullptr) return false;

    shell::OpenFileDialogOptions options;
    options.title = "SQLite Veritabanı Seç";
    options.filters = {{"SQLite Veritabanları", "*.db;*.sqlite;*.sqlite3"}};
    std::optional<std::string> chosen;
    try {
        chosen = context->openFileDialog(options);
    } catch (const shell::DialogFailure&) {
        // A dialog that failed answers like a cancelled one, without a word.
        return false;
    }
    if (!chosen) return false;
    return connectDB(*chosen);
}

bool App::connectDB(const std::string& filePath) {
    log::print("Attempting to connect to SQLite at: " + filePath);

    std::shared_ptr<sqlite::Database> handle;
    try {
        handle = sqlite::Database::open(filePath, lockWait_);
    } catch (const sqlite::Error& error) {
        log::print("sql.Open error: " + errorTextOf(error));
        showConnectionError(errorTextOf(error));
        return false;
    }

    try {
        handle->ping();
    } catch (const sqlite::Error& error) {
        handle.reset();  // closes the failed handle at once
        log::print("db.Ping error: " + errorTextOf(error));
        showConnectionError("Veritabanına erişilemedi: " + errorTextOf(error));
        return false;
    }

    log::print("DB Connected successfully.");
    // Calls that loaded the previous handle keep it until they finish; it is
    // closed when the last of them lets it go. The kept listings belong to
    // the previous handle and would never match again.
    db.store(std::move(handle));
    path.store(std::make_shared<const std::string>(filePath));
    pendingListing_.clear();
    approvedListing_.clear();
    pendingRanges_.clear();
    approvedRanges_.clear();
    recentFiles_.add(filePath);
    if (shell::Context* context = ctx.load()) context->fileConnected(filePath);
    return true;
}

void App::showConnectionError(const std::string& message) {
    shell::Context* context = ctx.load();
    if (context == nullptr) return;
    context->messageDialog({shell::MessageDialogType::Error, kConnectionErrorTitle, message});
}

shell::JsonText App::GetPendingQueries() {
    return listOrReuse(db.load(), pendingListing_, kPendingListing, ListingForm::Whole)->json;
}

shell::JsonText App::GetApprovedQueries() {
    return listOrReuse(db.load(), approvedListing_, kApprovedListing, ListingForm::Whole)->json;
}

shell::JsonText App::PendingListing() {
    const std::shared_ptr<const KeptListing> listing =
        listOrReuse(db.load(), pendingRanges_, kPendingListing, ListingForm::Ranged);
    if (shell::Context* context = ctx.load()) context->pendingQueriesListed(listing->rowCount());
    return listingSummary(*listing);
}

shell::JsonText App::ApprovedListing() {
    return listingSummary(*listOrReuse(db.load(), approvedRanges_, kApprovedListing, ListingForm::Ranged));
}

shell::JsonText App::ListingRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    std::shared_ptr<const KeptListing> listing = pendingRanges_.findTag(tag);
    if (!listing) listing = approvedRanges_.findTag(tag);
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    try {
        return {std::make_shared<const std::string>(listedRows(*listing, first, count)), {}};
    } catch (const std::out_of_range& error) {
        failOperation("Range Error: ", errorTextOf(error));
    }
}

void App::SetApproval(const std::string& id, std::int64_t approved) {
    std::shared_ptr<sqlite::Database> handle = db.load();
    if (!handle) return;

    static const std::string kApprove = "UPDATE Approval SET approved = 1 WHERE " + std::string(kListedIdCondition);
    static const std::string kDelete = "DELETE FROM Approval WHERE " + std::string(kListedIdCondition);
    const bool approving = approved != 0;
    std::int64_t changed = 0;
    try {
        sqlite::PooledConnection connection = handle->acquire();
        sqlite::Statement statement(*connection, approving ? kApprove : kDelete);
        bindListedId(statement, id);
        statement.step();
        changed = connection->changes();
    } catch (const sqlite::Error& error) {
        failOperation(approving ? "Update Error: " : "Delete Error: ", errorTextOf(error));
    }
    if (changed == 0) log::print("SetApproval: no row with id " + sqlite::quoteValue(id));
}

void App::SetApprovalOfIdBytes(const std::string& idHex, std::int64_t approved) {
    std::optional<std::string> id = bytesOfHex(idHex);
    if (!id) failOperation(approved != 0 ? "Update Error: " : "Delete Error: ", "an id's bytes are hex digits, not " + sqlite::quoteValue(idHex));
    SetApproval(*id, approved);
}

void App::ApproveAll() {
    std::shared_ptr<sqlite::Database> handle = db.load();
    if (!handle) return;
    writeInTransaction(*handle, "ApproveAll", [](sqlite::Transaction& transaction) {
        transaction.execute("UPDATE Approval SET approved = 1 WHERE approved = 0");
    });
}

void App::ApproveListing(const std::string& tag) {
    std::shared_ptr<const KeptListing> listing = pendingRanges_.findTag(tag);
    if (!listing) failOperation("ApproveListing Error: ", noLongerKept(tag));
    ApproveListed(listedIds(*listing));
}

void App::ApproveListed(const std::vector<std::string>& ids) {
    std::shared_ptr<sqlite::Database> handle = db.load();
    if (!handle) return;

    // Only rows a listing can show: pending, and with a query text.
    static const std::string kApproveListed = "UPDATE Approval SET approved = 1 WHERE " +
                                              std::string(kListedIdCondition) +
                                              " AND approved = 0 AND query IS NOT NULL";
    std::size_t unmatched = 0;
    writeInTransaction(*handle, "ApproveListed", [&](sqlite::Transaction& transaction) {
        sqlite::Statement statement = transaction.prepare(kApproveListed);
        for (const std::string& id : ids) {
            statement.reset();
            bindListedId(statement, id);
            statement.step();
            if (transaction.changes() == 0) ++unmatched;
        }
    });
    // Rows decided or removed since the listing are no longer pending.
    if (unmatched != 0)
        log::print("ApproveListed: no pending row for " + std::to_string(unmatched) + " of " +
                   std::to_string(ids.size()) + " ids");
}

}  // namespace velmarin
