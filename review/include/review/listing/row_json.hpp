#pragma once
// The Approval table's rows as the JSON objects the page receives: the
// object of one row, which a listing read a range at a time writes for the
// rows it is asked for, and all the rows of a listing's kind in one text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "json/json_string.hpp"
#include "json/json_text.hpp"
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

// The rows condition selects (a listing kind's WHERE clause), read in one
// statement as they are now, as an array of their objects without their
// risks, or "null" when no row could be written; a row that cannot be read
// is left out. Throws sqlite::Error when the rows cannot be read, at the
// first row or any later one: never part of the rows.
std::string wholeRowsText(sqlite::Database& database, std::string_view condition);

// The whole rows of one kind last written for a connected file, with the
// data version they were read under: while the table is unchanged they are
// answered again, the very same text, without reading it. Safe for use
// from many threads at once.
class KeptWholeRows {
public:
    // The kept text when it was read under version, else null.
    std::shared_ptr<const json::JsonText> find(std::int64_t version) const;
    // Keeps text, read under version, in place of the one kept.
    void keep(std::int64_t version, std::shared_ptr<const json::JsonText> text);

private:
    mutable std::mutex mutex_;
    std::int64_t version_ = 0;
    std::shared_ptr<const json::JsonText> text_;  // guarded by mutex_
};

}  // namespace velmarin
