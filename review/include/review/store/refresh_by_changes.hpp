#pragma once
// A refresh of a file's pending listing that reads only the rows another
// program wrote since the last scan of both kinds: the rows of the pages its
// write-ahead log holds since that scan's mark, and the rows above the
// largest rowid listed. Rows appended at the queue's end, the usual change,
// then cost a read of a few rows, not of the whole table.
//
// Why it cannot miss a change: a row inserted or changed since the mark is
// a cell of a table leaf page written in the log after it (or its text
// continues on an overflow page, which makes the changes unknown), so its
// rowid lies in one of the ranges the log reader gives, which are read
// again whole, in one read transaction with the table's count. A row
// deleted outside every range leaves the listing holding one row more than
// the table: the count of the whole table (both kinds, and rows of
// neither, which the base must have none of) against the rows the refreshed
// listings hold tells it. The log cannot say (not in WAL mode, a checkpoint
// restarted the log, an overflow or freelist page was written), the schema
// changed, the table has no rowid, an approved row or a row of neither kind
// lies in what was read, or the counts differ: the caller scans the whole
// table instead. Nothing is written to the file, and no trigger is needed.

#include <cstdint>
#include <memory>

#include "review/changes/wal_changes.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/read_transaction.hpp"
#include "review/store/connected_file.hpp"

namespace velmarin {

// The pending listing of file as it is now, refreshed from its listing
// base, which it moves on, with the approved one, unchanged, kept under
// version too; null when the whole table must be scanned. Called while
// both kinds' risks are held. Throws sqlite::Error when the rows cannot be
// read.
std::shared_ptr<const KeptListing> refreshedByChanges(ConnectedFile& file, std::int64_t version);

// The base of the next refresh, for both kinds' listings one scan just made
// under mark (see ListingBase); none when the table has no rowid, or holds
// rows of neither kind.
void keepListingBase(ConnectedFile& file, const review::WalMark& mark, std::shared_ptr<const KeptListing> pending,
                     std::shared_ptr<const KeptListing> approved, const TableSnapshot& table);

}  // namespace velmarin
