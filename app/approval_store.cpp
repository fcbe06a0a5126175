#include "app/approval_store.hpp"

#include <optional>
#include <string_view>

#include "app/approval_json.hpp"
#include "app/content_tag.hpp"
#include "app/kept_listing.hpp"
#include "app/listed_id.hpp"
#include "log/log.hpp"
#include "sqlite/conversions.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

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
            KeptListing{{std::make_shared<const std::string>(std::move(text)), std::move(tag)}, {}, {}, {}, {}});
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
// Risks, when given, are the memo of the listing's kind and its lock, held
// while the listing is looked for and made.
struct ListingRisks {
    RiskMemo& memo;
    std::mutex& mutex;
};

std::shared_ptr<const KeptListing> listOrReuse(const std::shared_ptr<sqlite::Database>& handle, ListingCache& cache,
                                               std::string_view sql, ListingForm form,
                                               std::optional<ListingRisks> risks = std::nullopt) {
    if (!handle) return noDatabaseListing();
    std::unique_lock<std::mutex> risksLock;
    if (risks) risksLock = std::unique_lock(risks->mutex);

    std::int64_t version = 0;
    try {
        version = handle->dataVersion();
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
    if (std::shared_ptr<const KeptListing> kept = cache.find(handle, version)) return kept;

    const std::size_t expectedSize = cache.lastSize();
    cache.makeRoomForOneMore();
    ListingJson listing = listingJson(*handle, sql, expectedSize, form, risks ? &risks->memo : nullptr);
    const LevelCounts levels = countLevels(listing.rowLevels);
    auto made = std::make_shared<const KeptListing>(
        KeptListing{{std::make_shared<const std::string>(std::move(listing.text)), tagOfHash(listing.hash)},
                    std::move(listing.rowStarts),
                    {},
                    std::move(listing.rowLevels),
                    levels});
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

// Whether any pending row listed under id holds a text of high risk, read
// with texts (the listed rows' query texts).
bool holdsHighRisk(sqlite::Statement& texts, const std::string& id, sqltext::Analyser& analyser) {
    texts.reset();
    bindListedId(texts, id);
    sqlite::ColumnText query;
    bool high = false;
    while (texts.step()) {
        texts.scanColumn(0, query);
        high = high || analyser.analyse(query.view()).level == sqltext::Level::High;
    }
    return high;
}

}  // namespace

void ApprovalStore::connect(const std::string& filePath) {
    log::print("Attempting to connect to SQLite at: " + filePath);

    std::shared_ptr<sqlite::Database> handle;
    try {
        handle = sqlite::Database::open(filePath, lockWait_);
    } catch (const sqlite::Error& error) {
        log::print("sql.Open error: " + errorTextOf(error));
        throw ConnectionFailed(ConnectionFailed::Stage::Opening, errorTextOf(error));
    }

    try {
        handle->ping();
    } catch (const sqlite::Error& error) {
        handle.reset();  // closes the failed handle at once
        log::print("db.Ping error: " + errorTextOf(error));
        throw ConnectionFailed(ConnectionFailed::Stage::Reading, errorTextOf(error));
    }

    log::print("DB Connected successfully.");
    // Calls that loaded the previous handle keep it until they finish; it is
    // closed when the last of them lets it go. The kept listings belong to
    // the previous handle and would never match again.
    database_.store(std::move(handle));
    pendingListing_.clear();
    approvedListing_.clear();
    pendingRanges_.clear();
    approvedRanges_.clear();
    pendingOfLevel_.clear();
}

bool ApprovalStore::isConnected() const {
    return database_.load() != nullptr;
}

void ApprovalStore::close() {
    // The handle stays; calls still running see it closed. Their statements
    // end at once, so that the close waits for none of them.
    if (std::shared_ptr<sqlite::Database> handle = database_.load()) {
        handle->interrupt();
        handle->close();
    }
}

json::JsonText ApprovalStore::pendingQueries() {
    return listOrReuse(database_.load(), pendingListing_, kPendingListing, ListingForm::Whole)->json;
}

json::JsonText ApprovalStore::approvedQueries() {
    return listOrReuse(database_.load(), approvedListing_, kApprovedListing, ListingForm::Whole)->json;
}

RangedListing ApprovalStore::pendingListing() {
    const std::shared_ptr<const KeptListing> listing =
        listOrReuse(database_.load(), pendingRanges_, kPendingListing, ListingForm::Ranged,
                    ListingRisks{pendingRisks_, pendingRisksMutex_});
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount()};
}

RangedListing ApprovalStore::approvedListing() {
    const std::shared_ptr<const KeptListing> listing =
        listOrReuse(database_.load(), approvedRanges_, kApprovedListing, ListingForm::Ranged,
                    ListingRisks{approvedRisks_, approvedRisksMutex_});
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount()};
}

RangedListing ApprovalStore::pendingListingOfLevel(sqltext::Level level) {
    const std::shared_ptr<sqlite::Database> handle = database_.load();
    const std::shared_ptr<const KeptListing> source = listOrReuse(
        handle, pendingRanges_, kPendingListing, ListingForm::Ranged, ListingRisks{pendingRisks_, pendingRisksMutex_});
    std::shared_ptr<const KeptListing> picked = pendingOfLevel_.findTag(levelListingTag(*source, level));
    // Found by its tag alone, so kept without a data version.
    if (!picked)
        picked = pendingOfLevel_.store(handle, 0, std::make_shared<const KeptListing>(listingOfLevel(*source, level)));
    return {listingSummary(*picked), picked->rowCount(), source->rowCount()};
}

std::shared_ptr<const KeptListing> ApprovalStore::findPendingListing(const std::string& tag) const {
    std::shared_ptr<const KeptListing> listing = pendingRanges_.findTag(tag);
    return listing ? listing : pendingOfLevel_.findTag(tag);
}

json::JsonText ApprovalStore::listingRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    std::shared_ptr<const KeptListing> listing = findPendingListing(tag);
    if (!listing) listing = approvedRanges_.findTag(tag);
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    try {
        return {std::make_shared<const std::string>(listedRows(*listing, first, count)), {}};
    } catch (const std::out_of_range& error) {
        failOperation("Range Error: ", errorTextOf(error));
    }
}

void ApprovalStore::setApproval(const std::string& id, bool approve) {
    std::shared_ptr<sqlite::Database> handle = database_.load();
    if (!handle) return;

    static const std::string kApprove = "UPDATE Approval SET approved = 1 WHERE " + std::string(kListedIdCondition);
    static const std::string kDelete = "DELETE FROM Approval WHERE " + std::string(kListedIdCondition);
    std::int64_t changed = 0;
    try {
        sqlite::PooledConnection connection = handle->acquire();
        sqlite::Statement statement(*connection, approve ? kApprove : kDelete);
        bindListedId(statement, id);
        statement.step();
        changed = connection->changes();
    } catch (const sqlite::Error& error) {
        failOperation(approve ? "Update Error: " : "Delete Error: ", errorTextOf(error));
    }
    if (changed == 0) log::print("SetApproval: no row with id " + sqlite::quoteValue(id));
}

void ApprovalStore::setApprovalOfIdBytes(const std::string& idHex, bool approve) {
    std::optional<std::string> id = bytesOfHex(idHex);
    if (!id)
        failOperation(approve ? "Update Error: " : "Delete Error: ",
                      "an id's bytes are hex digits, not " + sqlite::quoteValue(idHex));
    setApproval(*id, approve);
}

void ApprovalStore::approveAll() {
    std::shared_ptr<sqlite::Database> handle = database_.load();
    if (!handle) return;
    writeInTransaction(*handle, "ApproveAll", [](sqlite::Transaction& transaction) {
        transaction.execute("UPDATE Approval SET approved = 1 WHERE approved = 0");
    });
}

void ApprovalStore::approveListing(const std::string& tag) {
    std::shared_ptr<const KeptListing> listing = findPendingListing(tag);
    if (!listing) failOperation("ApproveListing Error: ", noLongerKept(tag));
    approveListed(listedIds(*listing));
}

void ApprovalStore::approveListingExceptHigh(const std::string& tag) {
    std::shared_ptr<const KeptListing> listing = findPendingListing(tag);
    if (!listing) failOperation("ApproveListing Error: ", noLongerKept(tag));
    approveIds(listedIdsBelow(*listing, sqltext::Level::High), true);
}

void ApprovalStore::approveListed(const std::vector<std::string>& ids) {
    approveIds(ids, false);
}

void ApprovalStore::approveIds(const std::vector<std::string>& ids, bool keepHighPending) {
    std::shared_ptr<sqlite::Database> handle = database_.load();
    if (!handle) return;

    // Only rows a listing can show: pending, and with a query text.
    static const std::string kListedRows = std::string(kListedIdCondition) + " AND approved = 0 AND query IS NOT NULL";
    static const std::string kApproveListed = "UPDATE Approval SET approved = 1 WHERE " + kListedRows;
    static const std::string kListedTexts = "SELECT query FROM Approval WHERE " + kListedRows;
    std::size_t unmatched = 0;
    std::size_t high = 0;
    writeInTransaction(*handle, "ApproveListed", [&](sqlite::Transaction& transaction) {
        sqlite::Statement approve = transaction.prepare(kApproveListed);
        sqlite::Statement texts = transaction.prepare(kListedTexts);
        sqltext::Analyser analyser;
        for (const std::string& id : ids) {
            // The write lock is held from the transaction's start, so the
            // texts judged here are the ones the update approves.
            if (keepHighPending && holdsHighRisk(texts, id, analyser)) {
                ++high;
                continue;
            }
            approve.reset();
            bindListedId(approve, id);
            approve.step();
            if (transaction.changes() == 0) ++unmatched;
        }
    });
    if (high != 0)
        log::print("ApproveListed: " + std::to_string(high) + " of " + std::to_string(ids.size()) +
                   " ids hold a high-risk text and stay pending");
    // Rows decided or removed since the listing are no longer pending.
    if (unmatched != 0)
        log::print("ApproveListed: no pending row for " + std::to_string(unmatched) + " of " +
                   std::to_string(ids.size()) + " ids");
}

}  // namespace velmarin
