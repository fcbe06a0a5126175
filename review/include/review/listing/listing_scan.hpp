#pragma once
// The scan that makes a listing read a range of rows at a time: one pass
// over the Approval table that keeps each listed row's key and query text
// hash, and nothing of the row itself. The rows listed are the ones a whole
// listing writes: a row that cannot be read is logged ("Scan Error: %v")
// and left out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "review/listing/changed_text_marks.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/read_transaction.hpp"
#include "review/listing/row_keys.hpp"
#include "review/risk/risk_memo.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

// Where a kind's rows go besides the listing: with risks, each row's text
// is added to the memo, whose listing the caller ends; with approvals (the
// approved listing's), each row's key is kept there, for the caller to mark
// the rows changed since their approval (see ApprovalKeys).
struct ScanTarget {
    RiskMemo* risks = nullptr;
    ApprovalKeys* approvals = nullptr;
};

// The rows of one kind: their keys, their texts as listedTextOf with the
// scan's seed gives them, and a hash of every row's key, id, text and
// approved value in order, which tags the listing.
struct ScannedRows {
    RowKeys keys;
    std::vector<ListedText> texts;
    std::uint64_t hash = 0;
};

struct ListingScan {
    std::shared_ptr<const TableKey> key;
    std::vector<ScannedRows> kinds;  // one for each target, in their order
    std::size_t rowsStepped = 0;     // rows read, listed or not
};

// No bound on the rows a scan reads.
constexpr std::size_t kEveryRow = 0;

// The rows that condition selects, in the order of their key, so that the
// first rows of a listing read alone (rowsAtMost, when not kEveryRow) are
// the first rows of the whole one. With two targets, a row goes to the
// first where "approved > 0" is false and to the second where it is true:
// both kinds in one pass. A query that fails, at its first row or any later
// one, is logged ("Query Error: %v") and throws OperationFailed. With
// snapshot, the scan reads in one transaction with the table's row count
// and schema version, which snapshot is given.
ListingScan scanListing(sqlite::Database& database, std::string_view condition, std::uint64_t seed,
                        const std::vector<ScanTarget>& targets, std::size_t rowsAtMost = kEveryRow,
                        TableSnapshot* snapshot = nullptr);

}  // namespace velmarin
