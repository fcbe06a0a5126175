#include "review/listing/row_json.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <utility>

#include "json/json_string.hpp"
#include "log/log.hpp"
#include "review/rows/listed_id.hpp"

namespace velmarin {
namespace {

// The row as nearly every listed row is stored: an INTEGER or TEXT id, a
// TEXT query and an INTEGER approved. Each column is fetched once as a value
// and read from it without SQLite's connection lock, which the column
// readers would take again for every call; the statement's connection is
// this thread's alone while the listing runs (the pool lends it to one user
// at a time). Answers false, having written nothing, for a row stored
// otherwise, and, withIdBytes, for a row whose TEXT id is not well-formed
// UTF-8, which needs its bytes listed as well.
bool appendCommonRow(json::JsonBuffer& out, sqlite3_stmt* statement, bool withIdBytes) {
    sqlite3_value* id = sqlite3_column_value(statement, 0);
    sqlite3_value* query = sqlite3_column_value(statement, 1);
    sqlite3_value* approved = sqlite3_column_value(statement, 2);
    const int idType = sqlite3_value_type(id);
    if ((idType != SQLITE_INTEGER && idType != SQLITE_TEXT) || sqlite3_value_type(query) != SQLITE_TEXT ||
        sqlite3_value_type(approved) != SQLITE_INTEGER)
        return false;
    std::string_view textId;
    if (idType == SQLITE_TEXT) {
        const unsigned char* idText = sqlite3_value_text(id);
        if (idText == nullptr) return false;
        textId = {reinterpret_cast<const char*>(idText), static_cast<std::size_t>(sqlite3_value_bytes(id))};
        if (withIdBytes && !json::isWellFormedUtf8(textId)) return false;
    }
    const unsigned char* text = sqlite3_value_text(query);
    if (text == nullptr) return false;
    std::string_view queryText(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(sqlite3_value_bytes(query)));

    out.appendRaw(R"({"id":)");
    if (idType == SQLITE_INTEGER) {
        // Listed as a string; its digits need no escaping.
        out.appendRaw('"');
        out.appendInteger(sqlite3_value_int64(id));
        out.appendRaw('"');
    } else {
        out.appendString(textId);
    }
    out.appendRaw(R"(,"query":)");
    out.appendString(queryText);
    out.appendRaw(R"(,"approved":)");
    out.appendInteger(sqlite3_value_int64(approved));
    return true;
}

// Any other row, read by the general column readers. A row that cannot be
// read throws sqlite::ScanError having written nothing. withIdBytes, an id
// that the string cannot carry whole gets its "idhex".
void appendScannedRow(json::JsonBuffer& out, const sqlite::Statement& statement, bool withIdBytes) {
    sqlite::ColumnText id;
    sqlite::ColumnText query;
    std::int64_t approved = 0;
    statement.scan(id, query, approved);
    out.appendRaw(R"({"id":)");
    out.appendString(id.view());
    if (withIdBytes && !json::isWellFormedUtf8(id.view())) {
        out.appendRaw(R"(,"idhex":")");
        out.appendRaw(hexOfBytes(id.view()));
        out.appendRaw('"');
    }
    out.appendRaw(R"(,"query":)");
    out.appendString(query.view());
    out.appendRaw(R"(,"approved":)");
    out.appendInteger(approved);
}

}  // namespace

bool appendRowObject(json::JsonBuffer& out, const sqlite::Statement& statement, bool withIdBytes) {
    if (appendCommonRow(out, statement.handle(), withIdBytes)) return true;
    try {
        appendScannedRow(out, statement, withIdBytes);
        return true;
    } catch (const sqlite::ScanError& failure) {
        log::print(std::string("Scan Error: ") + failure.what());
        return false;
    }
}

std::string wholeRowsText(sqlite::Database& database, std::string_view condition) {
    json::JsonBuffer out;
    out.appendRaw('[');
    sqlite::PooledConnection connection = database.acquire();
    sqlite::Statement statement(*connection,
                                "SELECT id, query, approved FROM Approval WHERE " + std::string(condition));
    // The pool lends the connection to this thread alone.
    const sqlite::ConnectionHold held(*connection);
    while (statement.step()) {
        const std::size_t before = out.size();
        if (before != 1) out.appendRaw(',');
        if (!appendRowObject(out, statement, false)) {
            out.truncate(before);
            continue;
        }
        out.appendRaw('}');
    }
    if (out.size() == 1) return "null";
    out.appendRaw(']');
    return std::move(out).take();
}

std::shared_ptr<const json::JsonText> KeptWholeRows::find(std::int64_t version) const {
    std::lock_guard lock(mutex_);
    return text_ && version_ == version ? text_ : nullptr;
}

void KeptWholeRows::keep(std::int64_t version, std::shared_ptr<const json::JsonText> text) {
    std::lock_guard lock(mutex_);
    version_ = version;
    text_ = std::move(text);
}

}  // namespace velmarin
