#include "review/store/approval_store.hpp"

#include <chrono>
#include <filesystem>
#include <mutex>

#include "log/log.hpp"
#include "review/decision/logged_decision.hpp"
#include "review/narrowing/narrowed_listing.hpp"
#include "review/store/file_listings.hpp"
#include "review/store/file_narrowing.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"

namespace velmarin {
namespace {

// The file's full path: absolute, with symbolic links resolved where they
// exist, so that the log records one file under one path however it was
// named.
std::string fullPathOf(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    std::filesystem::path full = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : full).string();
}

// Whether the file's Approval is a view: SQLite answers an UPDATE or DELETE
// ... RETURNING on a view without INSTEAD OF triggers with the rows it
// meant, and changes nothing. Read at once, on a connection of its own that
// waits for no lock and only reads: a file that cannot be read now
// connects as before, its listings saying why, and a decision on a view
// still fails on what SQLite changed.
bool approvalIsAView(const std::string& filePath) {
    try {
        sqlite::Connection probe(filePath, std::chrono::milliseconds{0});
        sqlite::Statement statement(probe, "SELECT type FROM sqlite_schema WHERE name = 'Approval' COLLATE NOCASE");
        sqlite::ColumnText type;
        if (statement.step()) statement.scan(type);
        return type.view() == "view";
    } catch (const sqlite::Error&) {
        return false;
    }
}

}  // namespace

void ApprovalStore::connect(const std::string& filePath) {
    log::print("Attempting to connect to SQLite at: " + filePath);

    std::shared_ptr<sqlite::Database> handle;
    try {
        handle = sqlite::Database::open(filePath, lockWait_);
    } catch (const sqlite::Error& error) {
        log::print("sql.Open error: " + std::string(error.what()));
        throw ConnectionFailed(ConnectionFailed::Stage::Opening, std::string(error.what()));
    }

    try {
        handle->ping();
    } catch (const sqlite::Error& error) {
        handle.reset();  // closes the failed handle at once
        log::print("db.Ping error: " + std::string(error.what()));
        throw ConnectionFailed(ConnectionFailed::Stage::Reading, std::string(error.what()));
    }

    if (approvalIsAView(filePath)) {
        handle.reset();
        const std::string reason = "Approval is a view, not a table: a decision on it would change nothing";
        log::print("Connect Error: " + reason);
        throw ConnectionFailed(ConnectionFailed::Stage::NotATable, reason);
    }

    log::print("DB Connected successfully.");
    // Calls that loaded the previous file keep it, with its listings, until
    // they finish; its handle is closed when the last of them lets it go.
    ListingCounted counted;
    if (observeCounts_)
        counted = [observe = observeCounts_](const KeptListing& listing) {
            observe(listing.tag, levelCountsJson(listing));
        };
    auto file =
        std::make_shared<ConnectedFile>(std::move(handle), fullPathOf(filePath), std::move(counted), observeWhole_);
    if (journal_ != nullptr) settleOpenDecisions(file->database(), *journal_, file->filePath());
    {
        std::lock_guard lock(connectedMutex_);
        connected_.swap(file);
    }
    // file now holds the previous one, closed here unless a call still uses it.
}

std::shared_ptr<ConnectedFile> ApprovalStore::connectedFile() const {
    std::lock_guard lock(connectedMutex_);
    return connected_;
}

bool ApprovalStore::isConnected() const {
    return connectedFile() != nullptr;
}

std::uint64_t ApprovalStore::rowsRead() const {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    return file ? file->rowsRead.load() : 0;
}

std::optional<std::string> ApprovalStore::connectedPath() const {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file) return std::nullopt;
    return file->filePath();
}

void ApprovalStore::close() {
    // The handle stays; calls still running see it closed. Their statements
    // end at once, so that the close waits for none of them.
    if (std::shared_ptr<ConnectedFile> file = connectedFile()) {
        file->database().interrupt();
        file->database().close();
    }
}

json::JsonText ApprovalStore::pendingQueries() {
    return wholeRowsOf(connectedFile(), &ConnectedFile::pendingWhole, kPendingRanged.condition);
}

json::JsonText ApprovalStore::approvedQueries() {
    return wholeRowsOf(connectedFile(), &ConnectedFile::approvedWhole, kApprovedRanged.condition);
}

RangedListing ApprovalStore::pendingListing() {
    const std::shared_ptr<const KeptListing> listing =
        rangedListingOn(connectedFile(), kPendingRanged, journal_, ListingNeed::FirstRows);
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount(), listing->whole};
}

RangedListing ApprovalStore::approvedListing() {
    const std::shared_ptr<const KeptListing> listing =
        rangedListingOn(connectedFile(), kApprovedRanged, journal_, ListingNeed::FirstRows);
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount(), listing->whole};
}

RangedListing ApprovalStore::pendingListingOfLevel(sqltext::Level level) {
    ListingFilter filter;
    filter.level = level;
    const NarrowedListing listing = pendingNarrowedBy(connectedFile(), filter, journal_);
    return {listingSummary(*listing.narrowed), listing.narrowed->rowCount(), listing.source->rowCount()};
}

RangedListing ApprovalStore::pendingListingFiltered(const ListingFilter& filter) {
    const NarrowedListing listing = pendingNarrowedBy(connectedFile(), filter, journal_);
    return {listingSummary(*listing.narrowed, listing.source->rowCount()), listing.narrowed->rowCount(),
            listing.source->rowCount()};
}

RangedListing ApprovalStore::approvedListingFiltered(const ListingFilter& filter) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> source = rangedListingOn(file, kApprovedRanged, journal_);
    const std::shared_ptr<const KeptListing> narrowed =
        file && !filter.keepsAll() ? narrowedOn(*file, file->approvedNarrowed, source, filter, nullptr) : source;
    return {listingSummary(*narrowed, source->rowCount()), narrowed->rowCount(), source->rowCount()};
}

json::JsonText ApprovalStore::pendingShapes(const ListingFilter& filter) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> source = rangedListingOn(file, kPendingRanged, journal_);
    if (!file) return {std::make_shared<const std::string>(R"({"tag":"","count":0})"), {}};
    std::shared_ptr<const ShapeListing> listing = file->shapeListings.find(shapeListingTag(*source, filter));
    if (!listing) {
        std::shared_ptr<const RowShapes> shapes = pendingShapesOf(*file, *source);
        listing = readingTheFile([&] {
            return file->shapeListings.store(std::make_shared<const ShapeListing>(
                shapeListing(file->database(), source, std::move(shapes), filter)));
        });
    }
    return shapeListingSummary(*listing);
}

json::JsonText ApprovalStore::shapeRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const ShapeListing> listing = file ? file->shapeListings.find(tag) : nullptr;
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    return readingARange([&]() -> json::JsonText {
        return {std::make_shared<const std::string>(velmarin::shapeRows(file->database(), *listing, first, count)), {}};
    });
}

json::JsonText ApprovalStore::listingRows(const std::string& tag, std::int64_t first, std::int64_t count,
                                          ListingNeed need) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing =
        need == ListingNeed::EveryRow ? wholeKeptListing(file, tag, rangedListingCaches(), "Range Error: ")
                                      : keptListing(file, tag, rangedListingCaches());
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    return readingARange([&]() -> json::JsonText {
        return {std::make_shared<const std::string>(listedRows(file->database(), *listing, first, count)), {}};
    });
}

json::JsonText ApprovalStore::listingLevels(const std::string& tag) {
    const std::shared_ptr<const KeptListing> listing =
        wholeKeptListing(connectedFile(), tag, rangedListingCaches(), "Range Error: ");
    listing->risks->wait();
    return {std::make_shared<const std::string>(levelCountsJson(*listing)), {}};
}

}  // namespace velmarin
