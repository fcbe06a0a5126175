#pragma once
// The Approval table's rows as the JSON objects the page receives: a whole
// listing written straight from its statement into one text, and the
// object of one row, which a listing read a range at a time writes for the
// rows it is asked for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/json_string.hpp"
#include "sqlite/database.hpp"
#include "sqlite/statement.hpp"

namespace velmarin {

// Writes the statement's current row, whose first three columns are id,
// query and approved, as an object {"id":...,"query":...,"approved":...
// without its closing "}", for the caller to add to. Each column is read by
// its storage class and escaped into the text as it is. withIdBytes, a row
// whose id is TEXT or BLOB bytes that are not well-formed UTF-8 (which the
// "id" string can only show with U+FFFD) carries those bytes as well, in
// hex digits under "idhex" right after "id", so that the row can be found
// again. A row that cannot be read is logged ("Scan Error: %v"), nothing is
// written and false is answered.
bool appendRowObject(json::JsonBuffer& out, const sqlite::Statement& statement, bool withIdBytes);

// Runs sql, which selects (id, query, approved), and writes its rows as an
// array of their objects, or "null" when no row could be written; a row
// that cannot be read is left out. A query that fails, at its first row or
// any later one, is logged ("Query Error: %v") and throws OperationFailed:
// never part of the rows. expectedSize reserves room for the text (the
// last listing's size). The text's contentHash is taken as it is written,
// while it is in the cache.
struct ListingJson {
    std::string text;
    std::uint64_t hash;
};
ListingJson listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize = 0);

}  // namespace velmarin
