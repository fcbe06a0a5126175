#include "review/store/approval_store.hpp"

#include <array>
#include <filesystem>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

#include "decisions/file_entries.hpp"
#include "log/log.hpp"
#include "review/decision/logged_decision.hpp"
#include "review/listing/changed_text_marks.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/listing_scan.hpp"
#include "review/listing/logged_approvals.hpp"
#include "review/listing/row_json.hpp"
#include "review/narrowing/narrowed_listing.hpp"
#include "review/rows/content_tag.hpp"
#include "review/rows/listed_id.hpp"
#include "sqlite/conversions.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

std::string errorTextOf(const std::exception& error) {
    return error.what();
}

// Why a range or approve-all names a listing that cannot be found: newer
// listings of its kind have replaced it, or it was made on a file connected
// before.
std::string noLongerKept(const std::string& tag) {
    return "the listing " + sqlite::quoteValue(tag) + " is no longer kept; list again";
}

constexpr std::string_view kPendingCondition = "approved = 0";
constexpr std::string_view kApprovedCondition = "approved > 0";
constexpr std::string_view kPendingListing = "SELECT id, query, approved FROM Approval WHERE approved = 0";
constexpr std::string_view kApprovedListing = "SELECT id, query, approved FROM Approval WHERE approved > 0";
// Both kinds in one scan (see scanListing).
constexpr std::string_view kBothConditions = "approved = 0 OR approved > 0";

// What a listing answers while no database is connected.
std::shared_ptr<const KeptListing> noDatabaseListing() {
    static const auto empty = [] {
        std::string text = "[]";
        std::string tag = contentTag(text);
        KeptListing listing;
        listing.json = {std::make_shared<const std::string>(std::move(text)), std::move(tag)};
        listing.risks = std::make_shared<RowRisks>(std::vector<sqltext::Analysis>{}, LevelCounts{});
        return std::make_shared<const KeptListing>(std::move(listing));
    }();
    return empty;
}

// Brings the file's memo of its approvals up to date with journal; answers
// whether they changed. A log that cannot be read is logged, and the
// listings go on with the approvals known.
bool updateApprovals(DecisionJournal& journal, ConnectedFile& file) {
    try {
        return journal.use(
            [&](decisions::DecisionLog& log) { return file.approvedTexts.update(log, file.filePath()); });
    } catch (const std::exception& error) {
        log::print(std::string("Decision log: the approvals could not be read: ") + error.what());
        return false;
    }
}

// The log's new approvals of the file, read on a thread of their own while
// a listing's rows are written: the first listing after a connect reads
// every approval of the file, which would otherwise nearly double its time.
// Nothing without a journal.
std::future<bool> readApprovalsAlongside(DecisionJournal* journal, ConnectedFile& file) {
    if (journal == nullptr) return {};
    return std::async(std::launch::async, [journal, &file] { return updateApprovals(*journal, file); });
}

// The check of an approved listing's rows against the file's approvals in
// journal.
ApprovalCheck approvalCheck(DecisionJournal& journal, ConnectedFile& file) {
    return ApprovalCheck{
        file.approvedTexts, [&journal](std::int64_t seq) {
            return journal.use([&](decisions::DecisionLog& log) { return decisions::queryOfEntry(log, seq); });
        }};
}

// The room a file's first listing of a kind reserves: the file's size,
// about the size of the text of all its rows, so that the text is not
// moved, and copied, each time it outgrows its buffer. Room left unwritten
// is never touched, and given back once the text is written.
std::size_t firstListingSize(const ConnectedFile& file) {
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(file.filePath(), unknown);
    return unknown ? 0 : static_cast<std::size_t>(size);
}

// A whole listing of a file: its statement and where it is kept.
struct WholeKind {
    std::string_view sql;
    ListingCache ConnectedFile::*cache;
};
constexpr WholeKind kPendingWhole{kPendingListing, &ConnectedFile::pendingListing};
constexpr WholeKind kApprovedWhole{kApprovedListing, &ConnectedFile::approvedListing};

// A kind of ranged listing of a file: the condition that selects its rows,
// where it is kept, the risks its rows get and whether its rows are checked
// against their approvals in the decision log.
struct ListingKind {
    std::string_view condition;
    ListingCache ConnectedFile::*cache;
    ConnectedFile::ListingRisks ConnectedFile::*risks;
    bool checksApprovals;
};
constexpr ListingKind kPendingRanged{kPendingCondition, &ConnectedFile::pendingRanges, &ConnectedFile::pendingRisks,
                                     false};
constexpr ListingKind kApprovedRanged{kApprovedCondition, &ConnectedFile::approvedRanges, &ConnectedFile::approvedRisks,
                                      true};

// The data version of the file, read before a listing's query runs: a
// change committed in between then only costs a listing too many, never a
// stale one. A version that cannot be read (the file locked by another
// process for longer than the lock wait, or not a database) fails the
// listing at once: the query would meet the same lock and wait as long
// again.
std::int64_t dataVersionOf(ConnectedFile& file) {
    try {
        return file.database().dataVersion();
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
}

// One kind's ranged listing while a scan makes it: where the scan puts its
// rows besides the listing, and its keeping once scanned. Its rows go into
// its risk memo, and are handed to the risk worker once it is kept; with
// approvals (the approved listing's journal), the rows changed since their
// approval are marked (see changedMarks), with the approvals the caller
// has read meanwhile.
class ListingInMaking {
public:
    ListingInMaking(ConnectedFile& file, const ListingKind& kind, DecisionJournal* approvals)
        : file_(file),
          kind_(kind),
          cache_(file.*kind.cache),
          risks_(file.*kind.risks),
          approvals_(kind.checksApprovals ? approvals : nullptr) {}

    // Makes room for the listing and answers where the scan puts its rows.
    ScanTarget prepare() {
        cache_.makeRoomForOneMore();
        // The memo is free once the last listing's risks are made.
        risks_.worker.waitIdle();
        return {&risks_.memo, approvals_ != nullptr ? &keys_ : nullptr};
    }

    // Keeps the listing, made under version: a kept listing of the same
    // rows stands for it, with its risks made or on their way.
    std::shared_ptr<const KeptListing> keep(std::shared_ptr<const TableKey> key, ScannedRows rows,
                                            std::int64_t version) {
        KeptListing listing;
        if (approvals_ != nullptr) listing.marks = changedMarks(keys_, approvalCheck(*approvals_, file_));
        listing.json.tag = file_.tagOf(tagHash(rows.hash, listing.marks));
        listing.key = std::move(key);
        listing.condition = kind_.condition;
        listing.keys = std::move(rows.keys);
        listing.texts = std::move(rows.texts);
        listing.textSeed = file_.textSeed;
        listing.risks = std::make_shared<RowRisks>();
        auto made = std::make_shared<const KeptListing>(std::move(listing));
        std::shared_ptr<const KeptListing> kept = cache_.store(version, made);
        // The memo's listing left unended when the same rows were kept is
        // dropped by the next.
        if (kept == made) risks_.worker.analyse(made);
        return kept;
    }

private:
    // The hash the listing is tagged by: its rows' and its marks'.
    static std::uint64_t tagHash(std::uint64_t rowsHash, const std::vector<ChangedMark>& marks) {
        if (marks.empty()) return rowsHash;
        ContentHasher hasher;
        hasher.add(std::to_string(rowsHash));
        for (const ChangedMark& mark : marks) hasher.add(std::to_string(mark.row) + mark.text);
        return hasher.finish();
    }

    ConnectedFile& file_;
    const ListingKind& kind_;
    ListingCache& cache_;
    ConnectedFile::ListingRisks& risks_;
    DecisionJournal* const approvals_;
    ApprovalKeys keys_;
};

// Makes the whole listing of kind on file.
std::shared_ptr<const KeptListing> makeWholeListing(ConnectedFile& file, const WholeKind& kind, std::int64_t version) {
    ListingCache& cache = file.*kind.cache;
    const std::size_t expectedSize = cache.lastSize() != 0 ? cache.lastSize() : firstListingSize(file);
    cache.makeRoomForOneMore();
    ListingJson listing = listingJson(file.database(), kind.sql, expectedSize);
    KeptListing kept;
    kept.json = {std::make_shared<const std::string>(std::move(listing.text)), file.tagOf(listing.hash)};
    return cache.store(version, std::make_shared<const KeptListing>(std::move(kept)));
}

// Makes the ranged listing of kind on file in a scan of its own. The log's
// new approvals, which an approved listing's rows are checked against, are
// read alongside, unless the caller has just read them (approvalsKnown).
std::shared_ptr<const KeptListing> makeListing(ConnectedFile& file, const ListingKind& kind, std::int64_t version,
                                               DecisionJournal* journal, bool approvalsKnown = false) {
    ListingInMaking making(file, kind, journal);
    std::future<bool> approvalsRead =
        readApprovalsAlongside(kind.checksApprovals && !approvalsKnown ? journal : nullptr, file);
    ListingScan scan = scanListing(file.database(), kind.condition, file.textSeed, {making.prepare()});
    if (approvalsRead.valid()) approvalsRead.get();
    return making.keep(std::move(scan.key), std::move(scan.kinds[0]), version);
}

// Makes both ranged listings of file in one scan.
struct BothListings {
    std::shared_ptr<const KeptListing> pending;
    std::shared_ptr<const KeptListing> approved;
};
BothListings makeBothRanged(ConnectedFile& file, std::int64_t version, DecisionJournal* journal) {
    ListingInMaking pending(file, kPendingRanged, journal);
    ListingInMaking approved(file, kApprovedRanged, journal);
    std::future<bool> approvalsRead = readApprovalsAlongside(journal, file);
    ListingScan scan =
        scanListing(file.database(), kBothConditions, file.textSeed, {pending.prepare(), approved.prepare()});
    if (approvalsRead.valid()) approvalsRead.get();
    return {pending.keep(scan.key, std::move(scan.kinds[0]), version),
            approved.keep(scan.key, std::move(scan.kinds[1]), version)};
}

// A whole listing of kind on the file connected when the call began, or
// the empty one while none is: the one kept, while the file is unchanged.
std::shared_ptr<const KeptListing> wholeListingOn(const std::shared_ptr<ConnectedFile>& file, const WholeKind& kind) {
    if (!file) return noDatabaseListing();
    const std::int64_t version = dataVersionOf(*file);
    if (std::shared_ptr<const KeptListing> kept = ((*file).*kind.cache).find(version)) return kept;
    return makeWholeListing(*file, kind, version);
}

// The ranged listing of kind (pending or approved) on the file connected
// when the call began, or the empty one while none is. The kept one is
// answered while the file is unchanged and, for the approved kind, while
// journal holds no new approval of the file. A change to the file usually
// changes both kinds, which the page asks for one after the other, pending
// first: a pending listing that finds neither kept makes both in one scan
// of the table, unless the approved one is being made at this moment. An
// approved listing is made alone: when it is not kept, the file changed
// after the pending listing was made, and a pass for both would make the
// pending rows again for nobody. A kind's risks are held from the look for
// a kept listing to the keeping of the new one, so that one listing of the
// kind is made at a time; the approved kind's are only taken when free, so
// that two listings called together each wait once for a lock another
// process holds, never in turn.
std::shared_ptr<const KeptListing> rangedListingOn(const std::shared_ptr<ConnectedFile>& file, const ListingKind& kind,
                                                   DecisionJournal* journal) {
    if (!file) return noDatabaseListing();
    std::unique_lock ownRisks(((*file).*kind.risks).mutex);
    const std::int64_t version = dataVersionOf(*file);
    if (std::shared_ptr<const KeptListing> kept = ((*file).*kind.cache).find(version)) {
        if (!kind.checksApprovals || journal == nullptr || !updateApprovals(*journal, *file)) return kept;
        return makeListing(*file, kind, version, journal, true);
    }
    if (&kind != &kPendingRanged) return makeListing(*file, kind, version, journal);
    std::unique_lock approvedRisks(file->approvedRisks.mutex, std::try_to_lock);
    if (!approvedRisks.owns_lock() || file->approvedRanges.find(version) != nullptr)
        return makeListing(*file, kind, version, journal);
    return makeBothRanged(*file, version, journal).pending;
}

// The caches of the ranged listings a page reads rows from, and of the
// pending ones among them, which the decisions on a listing act on.
constexpr std::array<ListingCache ConnectedFile::*, 4> kRangedListings{
    &ConnectedFile::pendingRanges, &ConnectedFile::pendingNarrowed, &ConnectedFile::approvedRanges,
    &ConnectedFile::approvedNarrowed};
constexpr std::array<ListingCache ConnectedFile::*, 2> kPendingRangedListings{&ConnectedFile::pendingRanges,
                                                                              &ConnectedFile::pendingNarrowed};

// The listing tagged tag among the range listings of file that caches
// names, or null; a listing made on another file is never among them.
std::shared_ptr<const KeptListing> keptListing(const std::shared_ptr<ConnectedFile>& file, const std::string& tag,
                                               std::span<ListingCache ConnectedFile::*const> caches) {
    if (!file) return nullptr;
    for (ListingCache ConnectedFile::*cache : caches)
        if (std::shared_ptr<const KeptListing> listing = ((*file).*cache).findTag(tag)) return listing;
    return nullptr;
}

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

// A listing narrowed by a filter, and the listing it was picked from.
struct NarrowedListing {
    std::shared_ptr<const KeptListing> source;
    std::shared_ptr<const KeptListing> narrowed;
};

// The rows of source that filter selects, kept in cache (see
// narrowedListing); shapes are source's, when the filter names a shape.
std::shared_ptr<const KeptListing> narrowedOn(ConnectedFile& file, ListingCache& cache,
                                              const std::shared_ptr<const KeptListing>& source,
                                              const ListingFilter& filter, const RowShapes* shapes) {
    // Found by its tag alone: the data version it is kept under is never
    // asked for.
    if (std::shared_ptr<const KeptListing> kept = cache.findTag(narrowedListingTag(*source, filter))) return kept;
    try {
        return cache.store(
            0, std::make_shared<const KeptListing>(narrowedListing(file.database(), *source, filter, shapes)));
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
}

// The shapes of the pending listing source of file.
std::shared_ptr<const RowShapes> pendingShapesOf(ConnectedFile& file, const KeptListing& source) {
    try {
        return file.pendingShapes.of(file.database(), source);
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
}

// The pending listing of file narrowed by filter: the listing itself for a
// filter that keeps every row.
NarrowedListing pendingNarrowedBy(const std::shared_ptr<ConnectedFile>& file, const ListingFilter& filter,
                                  DecisionJournal* journal) {
    const std::shared_ptr<const KeptListing> source = rangedListingOn(file, kPendingRanged, journal);
    if (!file || filter.keepsAll()) return {source, source};
    const std::shared_ptr<const RowShapes> shapes = filter.shape ? pendingShapesOf(*file, *source) : nullptr;
    return {source, narrowedOn(*file, file->pendingNarrowed, source, filter, shapes.get())};
}

}  // namespace

std::size_t ApprovalStore::decide(
    ConnectedFile& file, const std::string& name, decisions::Action action, const std::string& reason,
    const std::function<std::vector<decisions::DecidedRow>(sqlite::Transaction&)>& change) {
    const DecisionRequest request{name, action, reason, file.filePath()};
    return decideLogged(file.database(), journal_, request, change, observeSteps_).size();
}

// Approves, in one transaction on the file, the rows listed under each of
// ids that are still pending.
void ApprovalStore::approveIds(ConnectedFile& file, const std::vector<std::string>& ids) {
    // Only rows a listing can show: pending, and with a query text.
    static const std::string kApproveListed = "UPDATE Approval SET approved = 1 WHERE " +
                                              std::string(kListedIdCondition) +
                                              " AND approved = 0 AND query IS NOT NULL RETURNING id, query";
    std::size_t unmatched = 0;
    decide(file, "ApproveListed", decisions::Action::ApproveAll, {}, [&](sqlite::Transaction& transaction) {
        unmatched = 0;
        std::vector<decisions::DecidedRow> decided;
        sqlite::Statement statement = transaction.prepare(kApproveListed);
        for (const std::string& id : ids) {
            statement.reset();
            bindListedId(statement, id);
            std::vector<decisions::DecidedRow> rows = returnedRows(statement);
            if (rows.empty()) ++unmatched;
            std::move(rows.begin(), rows.end(), std::back_inserter(decided));
        }
        return decided;
    });
    // Rows decided or removed since the listing are no longer pending.
    if (unmatched != 0)
        log::print("ApproveListed: no pending row for " + std::to_string(unmatched) + " of " +
                   std::to_string(ids.size()) + " ids");
}

// Approves (approve) or deletes the rows of listing, found by their keys,
// that are still pending and hold the very text listed, in one transaction
// on the file; with keepHighPending, a row whose listed risk is high is
// passed over. A row changed since the listing is not the row the reviewer
// saw, and stays as it is.
void ApprovalStore::decideListedRows(ConnectedFile& file, const KeptListing& listing, bool approve,
                                     decisions::Action action, bool keepHighPending) {
    const std::string name = approve ? "ApproveListed" : "RejectListed";
    const std::string pending = " WHERE " + listing.key->condition() + " AND approved = 0 AND query IS NOT NULL";
    const std::string change =
        (approve ? "UPDATE Approval SET approved = 1" : "DELETE FROM Approval") + pending + " RETURNING id, query";
    if (keepHighPending) listing.risks->wait();
    std::size_t gone = 0;
    std::size_t changed = 0;
    std::size_t high = 0;
    decide(file, name, action, {}, [&](sqlite::Transaction& transaction) {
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
            std::vector<decisions::DecidedRow> rows = returnedRows(statement);
            std::move(rows.begin(), rows.end(), std::back_inserter(decided));
        }
        return decided;
    });
    const std::string ofRows = " of " + std::to_string(listing.rowCount()) + " listed rows";
    if (high != 0) log::print(name + ": " + std::to_string(high) + ofRows + " hold a high-risk text and stay pending");
    if (changed != 0)
        log::print(name + ": " + std::to_string(changed) + ofRows + " hold another text now and stay as they are");
    // Rows decided or removed since the listing are no longer pending.
    if (gone != 0) log::print(name + ": " + std::to_string(gone) + ofRows + " are no longer pending");
}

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
    // Calls that loaded the previous file keep it, with its listings, until
    // they finish; its handle is closed when the last of them lets it go.
    auto file = std::make_shared<ConnectedFile>(std::move(handle), fullPathOf(filePath));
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
    return wholeListingOn(connectedFile(), kPendingWhole)->json;
}

json::JsonText ApprovalStore::approvedQueries() {
    return wholeListingOn(connectedFile(), kApprovedWhole)->json;
}

RangedListing ApprovalStore::pendingListing() {
    const std::shared_ptr<const KeptListing> listing = rangedListingOn(connectedFile(), kPendingRanged, journal_);
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount()};
}

RangedListing ApprovalStore::approvedListing() {
    const std::shared_ptr<const KeptListing> listing = rangedListingOn(connectedFile(), kApprovedRanged, journal_);
    return {listingSummary(*listing), listing->rowCount(), listing->rowCount()};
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
        try {
            listing = file->shapeListings.store(std::make_shared<const ShapeListing>(
                shapeListing(file->database(), source, std::move(shapes), filter)));
        } catch (const sqlite::Error& error) {
            failOperation("Query Error: ", errorTextOf(error));
        }
    }
    return shapeListingSummary(*listing);
}

json::JsonText ApprovalStore::shapeRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const ShapeListing> listing = file ? file->shapeListings.find(tag) : nullptr;
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    try {
        return {std::make_shared<const std::string>(velmarin::shapeRows(file->database(), *listing, first, count)), {}};
    } catch (const std::out_of_range& error) {
        failOperation("Range Error: ", errorTextOf(error));
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
}

json::JsonText ApprovalStore::listingRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing = keptListing(file, tag, kRangedListings);
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    try {
        return {std::make_shared<const std::string>(listedRows(file->database(), *listing, first, count)), {}};
    } catch (const std::out_of_range& error) {
        failOperation("Range Error: ", errorTextOf(error));
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", errorTextOf(error));
    }
}

json::JsonText ApprovalStore::listingLevels(const std::string& tag) {
    const std::shared_ptr<const KeptListing> listing = keptListing(connectedFile(), tag, kRangedListings);
    if (!listing) failOperation("Range Error: ", noLongerKept(tag));
    listing->risks->wait();
    return {std::make_shared<const std::string>(levelCountsJson(*listing)), {}};
}

void ApprovalStore::setApproval(const std::string& id, bool approve, const std::string& reason) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file) return;

    static const std::string kApprove =
        "UPDATE Approval SET approved = 1 WHERE " + std::string(kListedIdCondition) + " RETURNING id, query";
    static const std::string kDelete =
        "DELETE FROM Approval WHERE " + std::string(kListedIdCondition) + " RETURNING id, query";
    const std::size_t changed =
        decide(*file, approve ? "Update" : "Delete", approve ? decisions::Action::Approve : decisions::Action::Reject,
               reason, [&](sqlite::Transaction& transaction) {
                   sqlite::Statement statement = transaction.prepare(approve ? kApprove : kDelete);
                   bindListedId(statement, id);
                   return returnedRows(statement);
               });
    if (changed == 0) log::print("SetApproval: no row with id " + sqlite::quoteValue(id));
}

void ApprovalStore::setApprovalOfIdBytes(const std::string& idHex, bool approve, const std::string& reason) {
    std::optional<std::string> id = bytesOfHex(idHex);
    if (!id)
        failOperation(approve ? "Update Error: " : "Delete Error: ",
                      "an id's bytes are hex digits, not " + sqlite::quoteValue(idHex));
    setApproval(*id, approve, reason);
}

void ApprovalStore::approveAll() {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    if (!file) return;
    // A row without an id is never listed, and is left as it is.
    decide(*file, "ApproveAll", decisions::Action::ApproveAll, {}, [](sqlite::Transaction& transaction) {
        sqlite::Statement statement = transaction.prepare(
            "UPDATE Approval SET approved = 1 WHERE approved = 0 AND id IS NOT NULL RETURNING id, query");
        return returnedRows(statement);
    });
}

void ApprovalStore::approveListing(const std::string& tag) {
    // The listing is looked for on, and its rows approved in, the one file
    // connected when the call began.
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing = keptListing(file, tag, kPendingRangedListings);
    if (!listing) failOperation("ApproveListing Error: ", noLongerKept(tag));
    decideListedRows(*file, *listing, true, decisions::Action::ApproveAll, false);
}

void ApprovalStore::rejectListing(const std::string& tag) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing = keptListing(file, tag, kPendingRangedListings);
    if (!listing) failOperation("RejectListing Error: ", noLongerKept(tag));
    // Only rows still pending: a row approved since the listing stays.
    decideListedRows(*file, *listing, false, decisions::Action::Reject, false);
}

void ApprovalStore::approveListingExceptHigh(const std::string& tag) {
    const std::shared_ptr<ConnectedFile> file = connectedFile();
    const std::shared_ptr<const KeptListing> listing = keptListing(file, tag, kPendingRangedListings);
    if (!listing) failOperation("ApproveListing Error: ", noLongerKept(tag));
    decideListedRows(*file, *listing, true, decisions::Action::ApproveAllButHigh, true);
}

void ApprovalStore::approveListed(const std::vector<std::string>& ids) {
    if (const std::shared_ptr<ConnectedFile> file = connectedFile()) approveIds(*file, ids);
}

}  // namespace velmarin
