#pragma once
// The ranged listings of a connected file as the store makes and finds
// them: the two kinds (pending and approved), a kind's listing made in one
// scan or both kinds' in one, kept while the file is unchanged and found
// again by tag; and each kind's rows written whole, for the operations that
// answer every row at once.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "json/json_text.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/listing_cache.hpp"
#include "review/store/connected_file.hpp"

namespace velmarin {

// A kind of ranged listing of a file: the condition that selects its rows,
// where it is kept, the risks its rows get and whether its rows are checked
// against their approvals in the decision log.
struct ListingKind {
    std::string_view condition;
    ListingCache ConnectedFile::*cache;
    ConnectedFile::ListingRisks ConnectedFile::*risks;
    bool checksApprovals;
};
extern const ListingKind kPendingRanged;
extern const ListingKind kApprovedRanged;

// What a ranged listing is asked for: every row of its kind, or the first
// rows will do while the file's first listings are being made (see
// FirstListings), for a caller that lists again when told they are whole.
enum class ListingNeed { EveryRow, FirstRows };

// The ranged listing of kind on the file connected when the call began, or
// the empty one while none is: the kept one while the file is unchanged
// and, for the approved kind, while journal holds no new approval of the
// file. Fails as "Query Error: " when the file
// cannot be read.
std::shared_ptr<const KeptListing> rangedListingOn(const std::shared_ptr<ConnectedFile>& file, const ListingKind& kind,
                                                   DecisionJournal* journal, ListingNeed need = ListingNeed::EveryRow);

// The rows condition selects on the file connected when the call began,
// written whole by one statement (see wholeRowsText) and tagged by their
// text; "[]" while no file is connected. Kept in file's kept, so that an
// unchanged table answers the very text object of the previous call. Fails
// as "Query Error: " when the file cannot be read.
json::JsonText wholeRowsOf(const std::shared_ptr<ConnectedFile>& file, KeptWholeRows ConnectedFile::*kept,
                           std::string_view condition);

// The caches of the ranged listings a page reads rows from, and of the
// pending ones among them, which the decisions on a listing act on.
std::span<ListingCache ConnectedFile::*const> rangedListingCaches();
std::span<ListingCache ConnectedFile::*const> pendingListingCaches();

// The listing tagged tag among the listings of file that caches names, or
// null; a listing made on another file is never among them.
std::shared_ptr<const KeptListing> keptListing(const std::shared_ptr<ConnectedFile>& file, const std::string& tag,
                                               std::span<ListingCache ConnectedFile::*const> caches);

// The whole listing tagged tag among the listings of file that caches
// names, for a decision on its rows or its counts: fails as logPrefix says when it is
// not kept, or holds only the first rows of its kind.
std::shared_ptr<const KeptListing> wholeKeptListing(const std::shared_ptr<ConnectedFile>& file, const std::string& tag,
                                                    std::span<ListingCache ConnectedFile::*const> caches,
                                                    std::string_view logPrefix);

// Why a range or a decision names a listing that cannot be found: newer
// listings of its kind have replaced it, or it was made on a file
// connected before.
std::string noLongerKept(const std::string& tag);

}  // namespace velmarin
