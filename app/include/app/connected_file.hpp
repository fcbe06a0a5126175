#pragma once
// One connected database file: the handle on it and the listings made
// through it. The store replaces it whole when it connects another file, and
// each call takes it once and works on it alone, so a listing that finishes
// on a file just replaced is kept with that file and is never found under
// the new one. The tags of its listings are its own as well: a tag that the
// page got from the file connected before names nothing here, even where
// this file lists the very same text.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "app/approved_texts.hpp"
#include "app/listing_cache.hpp"
#include "app/risk_memo.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

class ConnectedFile {
public:
    // filePath: the file's full path, under which the decision log records
    // its decisions.
    ConnectedFile(std::shared_ptr<sqlite::Database> database, std::string filePath);

    sqlite::Database& database() const noexcept { return *database_; }
    const std::string& filePath() const noexcept { return filePath_; }

    // The tag of a listing made on this file whose text's contentHash is
    // hash: equal texts listed here get equal tags, and different ones from
    // every other connected file, the same file connected again included.
    std::string tagOf(std::uint64_t hash) const;

    // The whole listings, answered again while the file is unchanged.
    ListingCache pendingListing;
    ListingCache approvedListing;
    // The listings read a range at a time: the newest and the one before, so
    // that a range or approve-all asked for just as a newer listing is made
    // still finds the listing the page shows.
    ListingCache pendingRanges{2};
    ListingCache approvedRanges{2};
    // The pending listings of one level, picked from pendingRanges' rows:
    // one of each level.
    ListingCache pendingOfLevel{3};

    // The risk of each text of a kind's ranged listings, which one listing
    // at a time looks up and makes while it holds the mutex.
    struct ListingRisks {
        std::mutex mutex;
        RiskMemo memo;
    };
    ListingRisks pendingRisks;
    ListingRisks approvedRisks;
    // What each row was approved as, by the decision log; looked up by the
    // approved ranged listings, one at a time, while they hold
    // approvedRisks.mutex.
    ApprovedTexts approvedTexts;

private:
    const std::shared_ptr<sqlite::Database> database_;
    const std::string filePath_;
    // Mixed into every tag; different for every connected file.
    const std::uint64_t tagKey_;
};

}  // namespace velmarin
