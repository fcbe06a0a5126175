#pragma once
// A listing of the Approval table written straight from its statement into
// the JSON text the page receives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
struct ListingJson {
    std::string text;
    std::uint64_t hash;
};
ListingJson listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize = 0);

}  // namespace velmarin
