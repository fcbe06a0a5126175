// A listing from a real Approval table to the JSON text the page receives.
// The input builds the table: its first line picks the table's shape, every
// further line is one row of up to three fields (id, query, approved)
// separated by '|'. A field's first byte gives its storage class and the rest
// its value:
//   i  INTEGER, the decimal text that follows     r  REAL, likewise
//   t  TEXT, the bytes that follow                b  BLOB, likewise
//   x  BLOB, from the hexadecimal digits that follow
//   n  NULL (also a missing field); any other first byte: TEXT of the whole field
// The table lives in memory (SQLite's memdb), shared by name between the
// connection that builds it and the approval store's own connections.

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "log/log.hpp"
#include "review/store/approval_store.hpp"
#include "sqltext/finding.hpp"

namespace {

using velmarin::fuzz::require;
namespace sqltext = velmarin::sqltext;

constexpr const char* kDatabase = "file:/velmarin-fuzz-listing?vfs=memdb";
constexpr std::size_t kMaxRows = 64;

constexpr const char* kShapes[] = {
    "CREATE TABLE Approval (id, query, approved)",
    "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER)",
    "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER)",
    "CREATE TABLE Approval (id TEXT PRIMARY KEY, query, approved INT NOT NULL DEFAULT 0) WITHOUT ROWID",
};

sqlite3* openBuilder() {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    require(sqlite3_open_v2(kDatabase, &db, flags, nullptr) == SQLITE_OK, "the in-memory database opens");
    return db;
}

void run(sqlite3* db, const char* sql) {
    require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

std::string fromHex(std::string_view digits) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::strtol(std::string(digits.substr(i, 2)).c_str(), nullptr, 16)));
    return bytes;
}

void bindField(sqlite3_stmt* insert, int index, std::string_view field) {
    char kind = field.empty() ? 'n' : field.front();
    std::string value(field.empty() ? field : field.substr(1));
    switch (kind) {
        case 'n':
            sqlite3_bind_null(insert, index);
            break;
        case 'i':
            sqlite3_bind_int64(insert, index, std::strtoll(value.c_str(), nullptr, 10));
            break;
        case 'r':
            sqlite3_bind_double(insert, index, std::strtod(value.c_str(), nullptr));
            break;
        case 't':
            sqlite3_bind_text(insert, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            break;
        case 'b':
            sqlite3_bind_blob(insert, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            break;
        case 'x': {
            std::string bytes = fromHex(value);
            sqlite3_bind_blob(insert, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_text(insert, index, field.data(), static_cast<int>(field.size()), SQLITE_TRANSIENT);
    }
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Replaces the table with the one the input describes. Rows the table
// refuses (a repeated key, a text for an integer key) are left out.
void buildTable(sqlite3* db, std::string_view input) {
    std::vector<std::string_view> lines = split(input, '\n');
    std::size_t shape =
        lines.front().empty() ? 0 : static_cast<unsigned char>(lines.front().front()) % std::size(kShapes);
    run(db, "BEGIN; DROP TABLE IF EXISTS Approval;");
    run(db, kShapes[shape]);

    sqlite3_stmt* insert = nullptr;
    require(sqlite3_prepare_v2(db, "INSERT INTO Approval (id, query, approved) VALUES (?, ?, ?)", -1, &insert,
                               nullptr) == SQLITE_OK,
            "the insert prepares");
    for (std::size_t row = 1; row < lines.size() && row <= kMaxRows; ++row) {
        std::vector<std::string_view> fields = split(lines[row], '|');
        for (int column = 0; column < 3; ++column)
            bindField(insert, column + 1, column < static_cast<int>(fields.size()) ? fields[column] : "n");
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    run(db, "COMMIT");
}

std::int64_t countRows(sqlite3* db, const char* sql) {
    sqlite3_stmt* count = nullptr;
    require(sqlite3_prepare_v2(db, sql, -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW,
            "the count runs");
    std::int64_t rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return rows;
}

// The listing's text must be valid JSON that is safe inside a script, and
// list no more rows than the table holds under the listing's condition.
nlohmann::json checkListing(const std::string& text, std::int64_t matchingRows) {
    require(velmarin::fuzz::safeInsideScript(text), "the listing holds no </, U+2028 or U+2029");
    nlohmann::json listing = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    require(listing.is_null() || listing.is_array(), "a listing is JSON: null or an array");
    if (listing.is_null()) return listing;
    require(!listing.empty(), "a listing without rows is null, not an empty array");
    require(static_cast<std::int64_t>(listing.size()) <= matchingRows, "a listing lists no row that is not there");
    for (const nlohmann::json& record : listing) {
        require(record.is_object() && record.size() == 3, "a record is an object of three members");
        require(record["id"].is_string() && record["query"].is_string(), "id and query are texts");
        require(record["approved"].is_number_integer(), "approved is an integer");
    }
    return listing;
}

// The pending listing, checked; nothing when it failed, as a listing may on
// a row it cannot read.
std::optional<nlohmann::json> listPending(velmarin::ApprovalStore& store, sqlite3* builder) {
    try {
        return checkListing(*store.pendingQueries().text,
                            countRows(builder, "SELECT count(*) FROM Approval WHERE approved = 0"));
    } catch (const velmarin::OperationFailed&) {
        return std::nullopt;
    }
}

void checkApprovedListing(velmarin::ApprovalStore& store, sqlite3* builder) {
    try {
        checkListing(*store.approvedQueries().text,
                     countRows(builder, "SELECT count(*) FROM Approval WHERE approved > 0"));
    } catch (const velmarin::OperationFailed&) {
    }
}

// An id stored with bytes that are not UTF-8 reaches the page with U+FFFD in
// their place, and that text no longer names the stored id.
bool mayNameItsRow(const std::string& listedId) {
    return listedId.find("\xEF\xBF\xBD") == std::string::npos;
}

// Every id a listing shows can be decided: rejecting the first listed id and
// approving the others as listed leaves none of them pending.
void decideListedRows(velmarin::ApprovalStore& store, sqlite3* builder, const nlohmann::json& listing) {
    std::vector<std::string> ids;
    for (const nlohmann::json& record : listing)
        if (std::string id = record["id"].get<std::string>(); mayNameItsRow(id)) ids.push_back(std::move(id));
    if (ids.empty()) return;
    try {
        store.setApproval(ids.front(), false);
        store.approveListed(std::vector<std::string>(ids.begin() + 1, ids.end()));
    } catch (const velmarin::OperationFailed&) {
        require(false, "a decision on a listed row succeeds when nothing else holds the file");
    }
    std::optional<nlohmann::json> after = listPending(store, builder);
    if (!after || after->is_null()) return;
    for (const nlohmann::json& record : *after)
        require(std::find(ids.begin(), ids.end(), record["id"].get<std::string>()) == ids.end(),
                "no decided id is still listed as pending");
}

// A ranged row's risk is a level's code, and its findings are known codes,
// each once and in their order, whose highest level is that level.
void checkRisk(const nlohmann::json& row) {
    require(row.contains("risk") && row["risk"].is_string() && row.contains("findings") && row["findings"].is_array(),
            "a ranged row carries its risk and findings");
    const std::optional<sqltext::Level> level = sqltext::levelOfCode(row["risk"].get<std::string>());
    require(level.has_value(), "the risk is a level's code");
    sqltext::Level highest = sqltext::Level::Low;
    std::size_t next = 0;
    for (const nlohmann::json& code : row["findings"]) {
        std::size_t at = next;
        while (at < sqltext::kFindingCount && sqltext::codeOf(static_cast<sqltext::Finding>(at)) != code) ++at;
        require(at < sqltext::kFindingCount, "each finding is a known code, listed once and in order");
        highest = std::max(highest, sqltext::levelOf(static_cast<sqltext::Finding>(at)));
        next = at + 1;
    }
    require(*level == highest, "the risk is the highest level of the findings");
}

// The listing read a range at a time holds the whole listing's rows, with
// "idhex" only beside an id a string cannot carry and with their risk, and
// every range is its slice; approving that listing by its tag leaves none of
// its rows pending, ids that are not UTF-8 included.
void checkRangedListing(velmarin::ApprovalStore& store, const nlohmann::json& whole) {
    const nlohmann::json summary = nlohmann::json::parse(*store.pendingListing().summary.text);
    const std::string tag = summary["tag"];
    const std::size_t count = summary["count"];
    const nlohmann::json rows =
        nlohmann::json::parse(*store.listingRows(tag, 0, static_cast<std::int64_t>(count) + 1).text);
    require(rows.size() == count && count == (whole.is_array() ? whole.size() : 0u),
            "a range of all rows holds every listed row");
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::json row = rows[i];
        if (row.contains("idhex")) {
            require(!mayNameItsRow(row["id"]), "only an id shown with U+FFFD carries its bytes");
            row.erase("idhex");
        }
        checkRisk(row);
        row.erase("risk");
        row.erase("findings");
        require(row == whole[i], "a row read in a range is the listed row");
        require(nlohmann::json::parse(*store.listingRows(tag, static_cast<std::int64_t>(i), 2).text) ==
                    nlohmann::json(std::vector<nlohmann::json>(
                        rows.begin() + static_cast<std::ptrdiff_t>(i),
                        rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, i + 2)))),
                "a range is the slice of the listing");
    }
    try {
        store.approveListing(tag);
    } catch (const velmarin::OperationFailed&) {
        require(false, "approving a kept listing succeeds when nothing else holds the file");
    }
    require(nlohmann::json::parse(*store.pendingListing().summary.text)["count"] == 0,
            "no row of an approved listing is still pending");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmarin::log::setSink([](std::string_view) {});  // the failures logged are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sqlite3* const builder = openBuilder();
    static velmarin::ApprovalStore* const store = [] {
        auto* connected = new velmarin::ApprovalStore;
        connected->connect(kDatabase);  // a failure ends the run as a crash would
        return connected;
    }();

    buildTable(builder, std::string_view(reinterpret_cast<const char*>(data), size));
    checkApprovedListing(*store, builder);
    std::optional<nlohmann::json> pending = listPending(*store, builder);
    if (pending && pending->is_array()) decideListedRows(*store, builder, *pending);
    buildTable(builder, std::string_view(reinterpret_cast<const char*>(data), size));
    if (std::optional<nlohmann::json> again = listPending(*store, builder)) checkRangedListing(*store, *again);
    return 0;
}
