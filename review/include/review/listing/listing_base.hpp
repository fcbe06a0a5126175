#pragma once
// What a refresh of a file's listings starts from: the pending and approved
// listings one scan made together, and what that scan read of the table in
// the same transaction, with the mark of the file's write-ahead log taken
// before it began. A later refresh reads only the rows the log says were
// written since (see refreshedByChanges).

#include <cstdint>
#include <memory>

#include "review/changes/wal_changes.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/read_transaction.hpp"

namespace velmarin {

struct ListingBase {
    review::WalMark mark;  // taken before the scan's read transaction began
    std::shared_ptr<const KeptListing> pending;
    std::shared_ptr<const KeptListing> approved;
    TableSnapshot table;            // read in the scan's transaction
    std::int64_t largestRowid = 0;  // of every row of the table then
};

}  // namespace velmarin
