#include "review/store/file_listings.hpp"

#include <array>
#include <future>
#include <mutex>
#include <utility>

#include "decisions/file_entries.hpp"
#include "log/log.hpp"
#include "review/listing/changed_text_marks.hpp"
#include "review/listing/listing_scan.hpp"
#include "review/listing/row_json.hpp"
#include "review/rows/content_tag.hpp"
#include "review/rows/operation_failed.hpp"
#include "review/store/refresh_by_changes.hpp"
#include "sqlite/conversions.hpp"

namespace velmarin {

const ListingKind kPendingRanged{"approved = 0", &ConnectedFile::pendingRanges, &ConnectedFile::pendingRisks, false};
const ListingKind kApprovedRanged{"approved > 0", &ConnectedFile::approvedRanges, &ConnectedFile::approvedRisks, true};

namespace {

// How many rows of each kind a file's first listing answers before the
// scan of all of them has ended: the rows of a tall view and the page's
// margins around it.
constexpr std::size_t kFirstRows = 300;

// What the whole rows are while no database is connected.
constexpr const char* kNoRows = "[]";
// Both kinds in one scan (see scanListing).
constexpr std::string_view kBothConditions = "approved = 0 OR approved > 0";

// What a listing is while no database is connected: no rows, its risks
// made.
std::shared_ptr<const KeptListing> noDatabaseListing() {
    static const auto empty = [] {
        KeptListing listing;
        listing.tag = contentTag(kNoRows);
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
            [&](decisions::DecisionLog& log) { return file.loggedApprovals.update(log, file.filePath()); });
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
        file.loggedApprovals, [&journal](std::int64_t seq) {
            return journal.use([&](decisions::DecisionLog& log) { return decisions::queryOfEntry(log, seq); });
        }};
}

// The data version of the file, read before a listing's query runs: a
// change committed in between then only costs a listing too many, never a
// stale one. A version that cannot be read (the file locked by another
// process for longer than the lock wait, or not a database) fails the
// listing at once: the query would meet the same lock and wait as long
// again.
std::int64_t dataVersionOf(ConnectedFile& file) {
    return readingTheFile([&] { return file.database().dataVersion(); });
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
    // rows stands for it, with its risks made or on their way. A listing of
    // the kind's first rows alone (!whole) gets no risks of its own: its
    // ranges analyse their rows.
    std::shared_ptr<const KeptListing> keep(std::shared_ptr<const TableKey> key, ScannedRows rows, std::int64_t version,
                                            bool whole = true) {
        KeptListing listing;
        if (approvals_ != nullptr) listing.marks = changedMarks(keys_, approvalCheck(*approvals_, file_));
        const std::uint64_t hash = tagHash(rows.hash, listing.marks);
        listing.tag = file_.tagOf(whole ? hash : firstRowsHash(hash));
        listing.whole = whole;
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
        if (kept == made && whole) risks_.worker.analyse(made);
        return kept;
    }

private:
    // The first rows of a kind are tagged apart from a whole listing of
    // the same rows, which has its counts and may be decided on.
    static std::uint64_t firstRowsHash(std::uint64_t hash) {
        ContentHasher hasher;
        hasher.add("first rows " + std::to_string(hash));
        return hasher.finish();
    }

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

// Makes the ranged listing of kind on file in a scan of its own: of its
// first rowsAtMost rows, unless kEveryRow, and whole when the scan met no
// more. The log's new approvals, which an approved listing's rows are
// checked against, are read alongside, unless the caller has just read
// them (approvalsKnown).
std::shared_ptr<const KeptListing> makeListing(ConnectedFile& file, const ListingKind& kind, std::int64_t version,
                                               DecisionJournal* journal, bool approvalsKnown = false,
                                               std::size_t rowsAtMost = kEveryRow) {
    ListingInMaking making(file, kind, journal);
    std::future<bool> approvalsRead =
        readApprovalsAlongside(kind.checksApprovals && !approvalsKnown ? journal : nullptr, file);
    ListingScan scan = scanListing(file.database(), kind.condition, file.textSeed, {making.prepare()}, rowsAtMost);
    file.rowsRead += scan.rowsStepped;
    if (approvalsRead.valid()) approvalsRead.get();
    const bool whole = rowsAtMost == kEveryRow || scan.rowsStepped < rowsAtMost;
    return making.keep(std::move(scan.key), std::move(scan.kinds[0]), version, whole);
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
    // The log's mark is taken before the scan's transaction begins, so that
    // a refresh from it reads again whatever was committed meanwhile.
    const review::WalMark mark = file.walChanges->mark();
    TableSnapshot table;
    ListingScan scan = scanListing(file.database(), kBothConditions, file.textSeed,
                                   {pending.prepare(), approved.prepare()}, kEveryRow, &table);
    file.rowsRead += scan.rowsStepped;
    if (approvalsRead.valid()) approvalsRead.get();
    BothListings both{pending.keep(scan.key, std::move(scan.kinds[0]), version),
                      approved.keep(scan.key, std::move(scan.kinds[1]), version)};
    keepListingBase(file, mark, both.pending, both.approved, table);
    return both;
}

// The whole listings of a file whose first listing answered the pending
// kind's first rows, made on the first listings' thread under version:
// first the approved kind's first rows, which a listing of that kind is
// answered meanwhile, then both kinds in one scan; the pending kind alone
// when the approved one is kept already. Holds each kind's risks while it
// makes its listings, as a listing made at a call does.
void makeWholeListings(ConnectedFile& file, std::int64_t version, DecisionJournal* journal) {
    const std::lock_guard pendingRisks(file.pendingRisks.mutex);
    if (file.approvedRanges.find(version) != nullptr) {
        file.firstListings.offerApproved(nullptr);
        makeListing(file, kPendingRanged, version, journal);
        return;
    }
    const std::lock_guard approvedRisks(file.approvedRisks.mutex);
    std::shared_ptr<const KeptListing> approvedFirst =
        makeListing(file, kApprovedRanged, version, journal, false, kFirstRows);
    file.firstListings.offerApproved(approvedFirst);
    if (approvedFirst->whole)
        makeListing(file, kPendingRanged, version, journal);
    else
        makeBothRanged(file, version, journal);
}

// The first listing of the pending kind on file, made under version while
// its risks are held: its first rows, answered at once while the whole
// listings are made on the first listings' thread, or the whole listing
// when the pending rows are no more than those.
std::shared_ptr<const KeptListing> beginFirstListings(ConnectedFile& file, std::int64_t version,
                                                      DecisionJournal* journal) {
    std::shared_ptr<const KeptListing> first = makeListing(file, kPendingRanged, version, journal, false, kFirstRows);
    if (first->whole) return first;
    file.firstListings.start(
        first, [&file, version, journal] { makeWholeListings(file, version, journal); },
        [&file] { file.listingsWhole(); });
    return first;
}

}  // namespace

// A change to the file usually changes both kinds, which the page asks
// for one after the other, pending first: a pending listing that finds
// neither kept makes both in one scan of the table, unless the approved one
// is being made at this moment. An approved listing is made alone: when it
// is not kept, the file changed after the pending listing was made, and a
// pass for both would make the pending rows again for nobody. A kind's
// risks are held from the look for a kept listing to the keeping of the new
// one, so that one listing of the kind is made at a time; the approved
// kind's are only taken when free, so that two listings called together
// each wait once for a lock another process holds, never in turn.
// The first pending listing of a file that tells when its listings are
// whole answers its first rows, and starts the scan of the whole listings
// (see FirstListings); while it runs, a listing that takes first rows is
// answered them, and one that needs every row waits for its end.
std::shared_ptr<const KeptListing> rangedListingOn(const std::shared_ptr<ConnectedFile>& file, const ListingKind& kind,
                                                   DecisionJournal* journal, ListingNeed need) {
    if (!file) return noDatabaseListing();
    const bool pendingKind = &kind == &kPendingRanged;
    if (need == ListingNeed::EveryRow)
        file->firstListings.waitUntilEnded();
    else if (std::shared_ptr<const KeptListing> first = file->firstListings.whileScanning(!pendingKind))
        return first;
    std::unique_lock ownRisks(((*file).*kind.risks).mutex);
    // Another call may have started the scan while this one waited.
    if (need == ListingNeed::FirstRows && pendingKind)
        if (std::shared_ptr<const KeptListing> first = file->firstListings.whileScanning(false)) return first;
    const std::int64_t version = dataVersionOf(*file);
    std::shared_ptr<const KeptListing> kept = ((*file).*kind.cache).find(version);
    // First rows left by a scan that failed are listed again, whole.
    if (kept && kept->whole) {
        if (!kind.checksApprovals || journal == nullptr || !updateApprovals(*journal, *file)) return kept;
        return makeListing(*file, kind, version, journal, true);
    }
    if (!pendingKind) return makeListing(*file, kind, version, journal);
    if (need == ListingNeed::FirstRows && file->listingsWhole && file->firstListings.claimFirstListing())
        return beginFirstListings(*file, version, journal);
    std::unique_lock approvedRisks(file->approvedRisks.mutex, std::try_to_lock);
    if (!approvedRisks.owns_lock() || file->approvedRanges.find(version) != nullptr)
        return makeListing(*file, kind, version, journal);
    if (std::shared_ptr<const KeptListing> refreshed =
            readingTheFile([&] { return refreshedByChanges(*file, version); }))
        return refreshed;
    return makeBothRanged(*file, version, journal).pending;
}

json::JsonText wholeRowsOf(const std::shared_ptr<ConnectedFile>& file, KeptWholeRows ConnectedFile::*kept,
                           std::string_view condition) {
    if (!file) {
        static const json::JsonText none{std::make_shared<const std::string>(kNoRows), contentTag(kNoRows)};
        return none;
    }
    KeptWholeRows& whole = (*file).*kept;
    const std::int64_t version = dataVersionOf(*file);
    if (std::shared_ptr<const json::JsonText> text = whole.find(version)) return *text;
    std::string text = readingTheFile([&] { return wholeRowsText(file->database(), condition); });
    std::string tag = file->tagOf(contentHash(text));
    auto written = std::make_shared<const json::JsonText>(
        json::JsonText{std::make_shared<const std::string>(std::move(text)), std::move(tag)});
    whole.keep(version, written);
    return *written;
}

namespace {

constexpr std::array<ListingCache ConnectedFile::*, 4> kRangedListings{
    &ConnectedFile::pendingRanges, &ConnectedFile::pendingNarrowed, &ConnectedFile::approvedRanges,
    &ConnectedFile::approvedNarrowed};
constexpr std::array<ListingCache ConnectedFile::*, 2> kPendingRangedListings{&ConnectedFile::pendingRanges,
                                                                              &ConnectedFile::pendingNarrowed};

}  // namespace

std::span<ListingCache ConnectedFile::*const> rangedListingCaches() {
    return kRangedListings;
}

std::span<ListingCache ConnectedFile::*const> pendingListingCaches() {
    return kPendingRangedListings;
}

std::shared_ptr<const KeptListing> keptListing(const std::shared_ptr<ConnectedFile>& file, const std::string& tag,
                                               std::span<ListingCache ConnectedFile::*const> caches) {
    if (!file) return nullptr;
    for (ListingCache ConnectedFile::*cache : caches)
        if (std::shared_ptr<const KeptListing> listing = ((*file).*cache).findTag(tag)) return listing;
    return nullptr;
}

std::shared_ptr<const KeptListing> wholeKeptListing(const std::shared_ptr<ConnectedFile>& file, const std::string& tag,
                                                    std::span<ListingCache ConnectedFile::*const> caches,
                                                    std::string_view logPrefix) {
    std::shared_ptr<const KeptListing> listing = keptListing(file, tag, caches);
    if (!listing) failOperation(logPrefix, noLongerKept(tag));
    if (!listing->whole)
        failOperation(logPrefix, "the listing " + sqlite::quoteValue(tag) +
                                     " holds only the first rows of its kind; list again once it is whole");
    return listing;
}

std::string noLongerKept(const std::string& tag) {
    return "the listing " + sqlite::quoteValue(tag) + " is no longer kept; list again";
}

}  // namespace velmarin
