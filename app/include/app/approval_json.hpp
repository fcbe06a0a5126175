#pragma once
// A listing of the Approval table written straight from its statement into
// the JSON text the page receives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/approval_marks.hpp"
#include "app/risk_memo.hpp"
#include "sqlite/database.hpp"

namespace velmarin {

// Runs sql, which selects (id, query, approved), and writes its rows as an
// array of objects with the keys "id", "query" and "approved" in that order,
// or "null" when no row could be written. Each row's columns are read by
// their storage class and escaped into the text as they are; nothing is
// copied per row. A row that cannot be read is logged ("Scan Error: %v") and
// left out. A query that fails, at its first row or any later one, is
// logged ("Query Error: %v") and throws OperationFailed: never part of the
// rows. expectedSize reserves room for the text (the last listing's size).
// The text's contentHash is taken as it is written, while it is in the cache.
//
// ListingForm::Ranged writes a listing that is kept and served a range of
// rows at a time: rowStarts then holds the offset of each row's "{" in the
// text, and a row whose id is TEXT or BLOB bytes that are not well-formed
// UTF-8 (which the "id" string can only show with U+FFFD) carries those
// bytes as well, in hex digits under "idhex" right after "id", so that the
// row can be found again. With risks, each row's query is added to the
// memo, whose listing the caller ends. With approvals (the approved
// listing's), each ranged row's key is kept there, for the caller to mark
// the rows changed since their approval (see markChangedRows).
enum class ListingForm { Whole, Ranged };
struct ListingJson {
    std::string text;
    std::uint64_t hash;
    std::vector<std::size_t> rowStarts;  // Ranged only
};
ListingJson listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize = 0,
                        ListingForm form = ListingForm::Whole, RiskMemo* risks = nullptr,
                        ApprovalKeys* approvals = nullptr);

// One listing of listingJsonOfTwo's pass, with what listingJson takes for it.
struct ListingTarget {
    std::size_t expectedSize = 0;
    ListingForm form = ListingForm::Whole;
    RiskMemo* risks = nullptr;
    ApprovalKeys* approvals = nullptr;
};
// Two listings in one pass of sql, which selects (id, query, approved, kind):
// each row goes to first where its kind is 0 and to second otherwise, and
// each listing is written as listingJson writes it. A table read once for
// both kinds costs one scan, not two.
std::pair<ListingJson, ListingJson> listingJsonOfTwo(sqlite::Database& database, std::string_view sql,
                                                     const ListingTarget& first, const ListingTarget& second);

}  // namespace velmarin
