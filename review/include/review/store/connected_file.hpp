#pragma once
// One connected database file: the handle on it and the listings made
// through it. The store replaces it whole when it connects another file, and
// each call takes it once and works on it alone, so a listing that finishes
// on a file just replaced is kept with that file and is never found under
// the new one. The tags of its listings are its own as well: a tag that the
// page got from the file connected before names nothing here, even where
// this file lists the very same text.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "review/listing/listing_cache.hpp"
#include "review/listing/logged_approvals.hpp"
#include "review/listing/risk_worker.hpp"
#include "review/listing/row_json.hpp"
#include "review/narrowing/kept_shape_listings.hpp"
#include "review/narrowing/row_shapes.hpp"
#include "review/store/first_listings.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

namespace review {
class WalChangeReader;
}
struct ListingBase;

class ConnectedFile {
    // First, so that the listings' workers below can be given the handle.
    const std::shared_ptr<sqlite::Database> database_;

public:
    // filePath: the file's full path, under which the decision log records
    // its decisions. pendingCounted is told of each pending ranged listing
    // once its level counts are made. With listingsWhole, the file's first
    // listings are answered from their first rows (see FirstListings), and
    // listingsWhole is told, on the scan's thread, once the whole ones are
    // made; without it they are made whole at once.
    ConnectedFile(std::shared_ptr<sqlite::Database> database, std::string filePath, ListingCounted pendingCounted = {},
                  std::function<void()> listingsWhole = {});
    // Ends the first listings' scan at once, when it still runs.
    ~ConnectedFile();
    ConnectedFile(const ConnectedFile&) = delete;
    ConnectedFile& operator=(const ConnectedFile&) = delete;

    sqlite::Database& database() const noexcept { return *database_; }
    const std::string& filePath() const noexcept { return filePath_; }

    // The tag of a listing made on this file whose text's contentHash is
    // hash: equal texts listed here get equal tags, and different ones from
    // every other connected file, the same file connected again included.
    std::string tagOf(std::uint64_t hash) const;

    // The seed the ranged listings take their texts' hashes with (see
    // ListedText), and the memos and shapes that find texts by them.
    const std::uint64_t textSeed;

    // Every row of each kind written whole, answered again while the file
    // is unchanged.
    KeptWholeRows pendingWhole;
    KeptWholeRows approvedWhole;
    // The listings read a range at a time: the newest and the one before, so
    // that a range or approve-all asked for just as a newer listing is made
    // still finds the listing the page shows.
    ListingCache pendingRanges{2};
    ListingCache approvedRanges{2};
    // Listings narrowed by a filter, picked from the ranged listings' rows:
    // a few of the pending ones (the levels, a search, a shape), and the
    // approved ones of the newest search.
    ListingCache pendingNarrowed{4};
    ListingCache approvedNarrowed{2};
    // The query shapes of the newest pending listing, and its listings of
    // shapes: the newest and the one before.
    ShapesOfNewest pendingShapes;
    KeptShapeListings shapeListings;

    // A kind's ranged listings are made one at a time, while the mutex is
    // held, each adding its texts to the memo; their risks are made after,
    // by the worker, which the next listing waits for.
    struct ListingRisks {
        explicit ListingRisks(sqlite::Database& database, ListingCounted counted = {})
            : worker(memo, database, std::move(counted)) {}
        std::mutex mutex;
        RiskMemo memo;
        RiskWorker worker;
    };
    ListingRisks pendingRisks;
    ListingRisks approvedRisks{*database_};
    // The file's write-ahead log, read for what another program changed
    // since a listing (see refreshedByChanges); and the listings of both
    // kinds the last scan of both made, which a refresh starts from, while
    // they are the newest. Both used while pendingRisks.mutex is held.
    // Held apart, so that this header names nothing of the log's own.
    const std::unique_ptr<review::WalChangeReader> walChanges;
    std::unique_ptr<ListingBase> listingBase;
    // Rows the listings' reads of this file have stepped, for those who
    // measure what a refresh costs.
    std::atomic<std::uint64_t> rowsRead{0};
    // What each row was approved as, by the decision log; looked up by the
    // approved ranged listings, one at a time, while they hold
    // approvedRisks.mutex.
    LoggedApprovals loggedApprovals;

private:
    const std::string filePath_;
    // Mixed into every tag; different for every connected file.
    const std::uint64_t tagKey_;

public:
    const std::function<void()> listingsWhole;
    // Last, so that its scan is joined while everything it uses stands.
    FirstListings firstListings;
};

}  // namespace velmarin
