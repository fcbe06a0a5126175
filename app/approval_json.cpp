#include "app/approval_json.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <utility>

#include "app/app_error.hpp"
#include "app/content_tag.hpp"
#include "app/listed_id.hpp"
#include "json/json_string.hpp"
#include "log/log.hpp"

namespace velmarin {
namespace {

// Where a ranged listing's rows go: their starts and, with risks, each
// query's text, which the memo looks up by its hash.
struct RangedRows {
    std::vector<std::size_t>& starts;
    RiskMemo* risks;
    // Where each row's key for the check of its approval goes; null for a
    // listing without the marks.
    ApprovalKeys* approvals;
};

// Starts a row's object; a ranged listing is told where its "{" is.
void openRow(json::JsonBuffer& out, RangedRows* ranged) {
    const bool first = out.size() == 1;
    if (ranged != nullptr) ranged->starts.push_back(out.size() + (first ? 0 : 1));
    out.appendRaw(first ? R"({"id":)" : R"(,{"id":)");
}

// Hands a ranged row's query to the memo, when the listing has risks.
void addRisk(RangedRows* ranged, std::string_view query) {
    if (ranged != nullptr && ranged->risks != nullptr) ranged->risks->add(query);
}

// Keeps a ranged row's id and text hash for the check of its approval,
// when the listing has one.
void keepIntegerKey(RangedRows* ranged, std::int64_t id, std::string_view query) {
    if (ranged != nullptr && ranged->approvals != nullptr)
        ranged->approvals->integers.push_back({ranged->starts.size() - 1, id, contentHash(query)});
}

// The same for a row whose id is of another storage class.
void keepOtherKey(RangedRows* ranged, decisions::IdClass idClass, std::string_view id, std::string_view query) {
    if (ranged != nullptr && ranged->approvals != nullptr)
        ranged->approvals->others.push_back({ranged->starts.size() - 1, idClass, std::string(id), contentHash(query)});
}

// The storage class of column 0, the id, of the current row.
decisions::IdClass idClassOf(sqlite3_stmt* statement) {
    switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            return decisions::IdClass::Integer;
        case SQLITE_FLOAT:
            return decisions::IdClass::Real;
        case SQLITE_TEXT:
            return decisions::IdClass::Text;
        default:
            return decisions::IdClass::Blob;
    }
}

// The row as nearly every listed row is stored: an INTEGER or TEXT id, a
// TEXT query and an INTEGER approved. Each column is fetched once as a value
// and read from it without SQLite's connection lock, which the column
// readers would take again for every call; the statement's connection is
// this thread's alone while the listing runs (the pool lends it to one user
// at a time). Answers false, having written nothing, for a row stored
// otherwise, and for a ranged row whose TEXT id is not well-formed UTF-8,
// which needs its bytes listed as well.
bool appendCommonRow(json::JsonBuffer& out, sqlite3_stmt* statement, RangedRows* ranged) {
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
        if (ranged != nullptr && !json::isWellFormedUtf8(textId)) return false;
    }
    const unsigned char* text = sqlite3_value_text(query);
    if (text == nullptr) return false;
    std::string_view queryText(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(sqlite3_value_bytes(query)));

    openRow(out, ranged);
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
    out.appendRaw('}');
    if (idType == SQLITE_INTEGER)
        keepIntegerKey(ranged, sqlite3_value_int64(id), queryText);
    else
        keepOtherKey(ranged, decisions::IdClass::Text, textId, queryText);
    addRisk(ranged, queryText);
    return true;
}

// Any other row, read by the general column readers. A row that cannot be
// read throws sqlite::ScanError having written nothing. In a ranged listing
// an id that the string cannot carry whole gets its "idhex".
void appendScannedRow(json::JsonBuffer& out, const sqlite::Statement& statement, RangedRows* ranged) {
    sqlite::ColumnText id;
    sqlite::ColumnText query;
    std::int64_t approved = 0;
    statement.scan(id, query, approved);
    openRow(out, ranged);
    out.appendString(id.view());
    if (ranged != nullptr && !json::isWellFormedUtf8(id.view())) {
        out.appendRaw(R"(,"idhex":")");
        out.appendRaw(hexOfBytes(id.view()));
        out.appendRaw('"');
    }
    out.appendRaw(R"(,"query":)");
    out.appendString(query.view());
    out.appendRaw(R"(,"approved":)");
    out.appendInteger(approved);
    out.appendRaw('}');
    keepOtherKey(ranged, idClassOf(statement.handle()), id.view(), query.view());
    addRisk(ranged, query.view());
}

// Writes one listing's rows as they are stepped to, hashing the text a
// slice at a time behind the writing, while the slice is still in the
// cache.
class ListingWriter {
public:
    explicit ListingWriter(const ListingTarget& target)
        : ranged_{rowStarts_, target.risks, target.approvals}, isRanged_(target.form == ListingForm::Ranged) {
        out_.reserve(target.expectedSize);
        out_.appendRaw('[');
        if (isRanged_ && target.risks != nullptr) target.risks->beginListing();
    }
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;

    // Writes the statement's current row; one that cannot be read is
    // logged and left out.
    void append(const sqlite::Statement& statement) {
        RangedRows* ranged = isRanged_ ? &ranged_ : nullptr;
        if (!appendCommonRow(out_, statement.handle(), ranged)) {
            try {
                appendScannedRow(out_, statement, ranged);
            } catch (const sqlite::ScanError& failure) {
                log::print(std::string("Scan Error: ") + failure.what());
            }
        }
        constexpr std::size_t kHashSlice = 16384;
        if (out_.size() - hashed_ >= kHashSlice) {
            hasher_.add(out_.written().substr(hashed_));
            hashed_ = out_.size();
        }
    }

    ListingJson finish() {
        if (out_.size() == 1) return {"null", contentHash("null"), {}};
        out_.appendRaw(']');
        hasher_.add(out_.written().substr(hashed_));
        const std::uint64_t hash = hasher_.finish();
        return {std::move(out_).take(), hash, std::move(rowStarts_)};
    }

private:
    json::JsonBuffer out_;
    std::vector<std::size_t> rowStarts_;
    RangedRows ranged_;
    const bool isRanged_;
    ContentHasher hasher_;
    std::size_t hashed_ = 0;
};

// Runs sql on a connection of database, handing each row to write; a
// query that fails is logged and throws OperationFailed.
template <typename WriteRow>
void stepListing(sqlite::Database& database, std::string_view sql, WriteRow writeRow) {
    try {
        sqlite::PooledConnection connection = database.acquire();
        sqlite::Statement statement(*connection, sql);
        // The pool lends the connection to this thread alone.
        const sqlite::ConnectionHold held(*connection);
        while (statement.step()) writeRow(statement);
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }
}

}  // namespace

ListingJson listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize, ListingForm form,
                        RiskMemo* risks, ApprovalKeys* approvals) {
    ListingWriter writer(ListingTarget{expectedSize, form, risks, approvals});
    stepListing(database, sql, [&](const sqlite::Statement& statement) { writer.append(statement); });
    return writer.finish();
}

std::pair<ListingJson, ListingJson> listingJsonOfTwo(sqlite::Database& database, std::string_view sql,
                                                     const ListingTarget& first, const ListingTarget& second) {
    ListingWriter firstWriter(first);
    ListingWriter secondWriter(second);
    stepListing(database, sql, [&](const sqlite::Statement& statement) {
        (sqlite3_column_int(statement.handle(), 3) == 0 ? firstWriter : secondWriter).append(statement);
    });
    return {firstWriter.finish(), secondWriter.finish()};
}

}  // namespace velmarin
