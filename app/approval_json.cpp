#include "app/approval_json.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <optional>

#include "app/app_error.hpp"
#include "app/content_tag.hpp"
#include "log/log.hpp"
#include "shell/json_string.hpp"

namespace velmarin {
namespace {

void openRow(shell::JsonBuffer& out) {
    out.appendRaw(out.size() > 1 ? R"(,{"id":)" : R"({"id":)");
}

// The row as nearly every listed row is stored: an INTEGER id, a TEXT query
// and an INTEGER approved. Each column is fetched once as a value and read
// from it without SQLite's connection lock, which the column readers would
// take again for every call; the statement's connection is this thread's
// alone while the listing runs (the pool lends it to one user at a time).
// Answers false, having written nothing, for a row stored otherwise.
bool appendCommonRow(shell::JsonBuffer& out, sqlite3_stmt* statement) {
    sqlite3_value* id = sqlite3_column_value(statement, 0);
    sqlite3_value* query = sqlite3_column_value(statement, 1);
    sqlite3_value* approved = sqlite3_column_value(statement, 2);
    if (sqlite3_value_type(id) != SQLITE_INTEGER || sqlite3_value_type(query) != SQLITE_TEXT ||
        sqlite3_value_type(approved) != SQLITE_INTEGER)
        return false;
    const unsigned char* text = sqlite3_value_text(query);
    if (text == nullptr) return false;
    std::string_view queryText(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(query)));

    openRow(out);
    // The id is listed as a string; its digits need no escaping.
    out.appendRaw('"');
    out.appendInteger(sqlite3_value_int64(id));
    out.appendRaw('"');
    out.appendRaw(R"(,"query":)");
    out.appendString(queryText);
    out.appendRaw(R"(,"approved":)");
    out.appendInteger(sqlite3_value_int64(approved));
    out.appendRaw('}');
    return true;
}

// Any other row, read by the general column readers; answers the failure
// that keeps it out of the listing, if any.
std::optional<std::string> appendScannedRow(shell::JsonBuffer& out, const sqlite::Statement& statement) {
    sqlite::ColumnText id;
    sqlite::ColumnText query;
    std::int64_t approved = 0;
    if (auto failure = statement.scan(id, query, approved)) return failure;
    openRow(out);
    out.appendString(id.view());
    out.appendRaw(R"(,"query":)");
    out.appendString(query.view());
    out.appendRaw(R"(,"approved":)");
    out.appendInteger(approved);
    out.appendRaw('}');
    return std::nullopt;
}

}  // namespace

ListingJson listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize) {
    // The text is hashed a slice at a time behind the writing.
    constexpr std::size_t kHashSlice = 16384;
    ContentHasher hasher;
    std::size_t hashed = 0;

    shell::JsonBuffer out;
    out.reserve(expectedSize);
    out.appendRaw('[');
    try {
        sqlite::PooledConnection connection = database.acquire();
        sqlite::Statement statement(*connection, sql);
        while (statement.step()) {
            if (!appendCommonRow(out, statement.handle()))
                if (auto failure = appendScannedRow(out, statement)) log::print("Scan Error: " + *failure);
            if (out.size() - hashed >= kHashSlice) hashed += hasher.consumeStripes(out.written().substr(hashed));
        }
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }

    if (out.size() == 1) return {"null", contentHash("null")};
    out.appendRaw(']');
    std::uint64_t hash = hasher.finish(out.written().substr(hashed));
    return {std::move(out).take(), hash};
}

}  // namespace velmarin
