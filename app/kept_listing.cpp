#include "app/kept_listing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/approval_json.hpp"

namespace velmarin {
namespace {

// A row's risk as written before its closing "}", for each set of findings
// the rows of one range have (a few): written once, then copied.
class RiskTexts {
public:
    std::string_view of(const sqltext::Analysis& analysis) {
        const std::uint16_t bits = analysis.findings.bits();
        for (const auto& [writtenBits, text] : written_)
            if (writtenBits == bits) return text;
        std::string text = R"(,"risk":")" + std::string(sqltext::codeOf(analysis.level)) + R"(","findings":[)";
        for (sqltext::Finding finding : analysis.findings)
            text += (text.back() == '[' ? "\"" : ",\"") + std::string(sqltext::codeOf(finding)) + '"';
        text += ']';
        written_.emplace_back(bits, std::move(text));
        return written_.back().second;
    }

private:
    std::vector<std::pair<std::uint16_t, std::string>> written_;
};

// The risk of a row read for a range: the listing's, once made, for the
// text it listed; else the text read analysed here.
class RangeRisks {
public:
    explicit RangeRisks(const KeptListing& listing)
        : listing_(listing), made_(listing.risks && listing.risks->ready()) {}

    sqltext::Analysis of(std::size_t row, std::string_view text) {
        if (made_ && listedTextOf(text, listing_.textSeed) == listing_.texts[row]) return listing_.risks->rows()[row];
        return analyser_.analyse(text);
    }

private:
    const KeptListing& listing_;
    const bool made_;
    sqltext::Analyser analyser_;
};

// Reads column 0, a query, into text: false for one that cannot be read as
// a text (NULL since the listing).
bool readQuery(const sqlite::Statement& statement, sqlite::ColumnText& text) {
    try {
        statement.scanColumn(0, text);
        return true;
    } catch (const sqlite::ScanError&) {
        return false;
    }
}

// The statement that reads the query of the row whose key is bound.
std::string queryOfKeySql(const KeptListing& listing) {
    return "SELECT query FROM Approval WHERE " + listing.key->condition();
}

// Reads the listing's texts in one scan of its kind's rows, matching each
// row read to the listing's by its key: in the listing's order while the
// file is unchanged, and by a look-up for a row read out of that order.
class TextScan {
public:
    TextScan(const KeptListing& listing, const std::vector<bool>* wanted, const TextOfRow& textOf)
        : listing_(listing), wanted_(wanted), textOf_(textOf) {}

    void run(sqlite::Database& database) {
        const TableKey& key = *listing_.key;
        sqlite::PooledConnection connection = database.acquire();
        sqlite::Statement statement(*connection, "SELECT query, " + key.selectList() + " FROM Approval WHERE " +
                                                     std::string(listing_.condition));
        const sqlite::ConnectionHold held(*connection);
        sqlite::ColumnText text;
        while (statement.step()) {
            const std::size_t row = rowOf(statement.handle(), key.columnCount());
            if (row == kNone) continue;
            expected_ = row + 1;
            if (wanted_ != nullptr && !(*wanted_)[row]) continue;
            if (readQuery(statement, text)) textOf_(row, text.view());
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t rowOf(sqlite3_stmt* statement, int keyColumns) {
        const RowKeys& keys = listing_.keys;
        if (expected_ < keys.size() && keys.matches(expected_, statement, 1, keyColumns)) return expected_;
        if (positions_.empty())
            for (std::size_t i = 0; i < keys.size(); ++i) positions_.emplace(keys.bytesOf(i), i);
        const auto found = positions_.find(keys.bytesIn(statement, 1, keyColumns));
        return found != positions_.end() ? found->second : kNone;
    }

    const KeptListing& listing_;
    const std::vector<bool>* wanted_;
    const TextOfRow& textOf_;
    std::size_t expected_ = 0;
    std::unordered_map<std::string, std::size_t> positions_;  // made at the first row read out of order
};

}  // namespace

std::string levelCountsJson(const KeptListing& listing) {
    const LevelCounts& levels = listing.risks->levels();
    const auto count = [&](sqltext::Level level) { return std::to_string(levels[static_cast<std::size_t>(level)]); };
    return R"({"high":)" + count(sqltext::Level::High) + R"(,"moderate":)" + count(sqltext::Level::Moderate) +
           R"(,"low":)" + count(sqltext::Level::Low) + "}";
}

json::JsonText listingSummary(const KeptListing& listing, std::optional<std::size_t> total) {
    // The tag is 16 hex digits and needs no escaping.
    std::string summary = R"({"tag":")" + listing.json.tag + R"(","count":)" + std::to_string(listing.rowCount());
    if (total) summary += R"(,"total":)" + std::to_string(*total);
    const bool counted = listing.risks && listing.risks->ready();
    if (counted) summary += R"(,"levels":)" + levelCountsJson(listing);
    summary += '}';
    return {std::make_shared<const std::string>(std::move(summary)),
            counted ? listing.json.tag : listing.json.tag + " uncounted"};
}

std::string listedRows(sqlite::Database& database, const KeptListing& listing, std::int64_t first, std::int64_t count) {
    if (first < 0 || count < 0)
        throw std::out_of_range("a range of rows starts at row 0 or later and holds 0 rows or more, not " +
                                std::to_string(count) + " from row " + std::to_string(first));
    const std::size_t rows = listing.rowCount();
    const std::size_t begin = std::min(static_cast<std::size_t>(first), rows);
    const std::size_t end = begin + std::min(static_cast<std::size_t>(count), rows - begin);
    if (begin == end) return "[]";

    sqlite::PooledConnection connection = database.acquire();
    sqlite::Statement statement(*connection,
                                "SELECT id, query, approved FROM Approval WHERE " + listing.key->condition());
    json::JsonBuffer out;
    out.appendRaw('[');
    RiskTexts riskTexts;
    RangeRisks risks(listing);
    sqlite::ColumnText text;
    auto mark = std::lower_bound(listing.marks.begin(), listing.marks.end(), begin,
                                 [](const ChangedMark& marked, std::size_t row) { return marked.row < row; });
    for (std::size_t i = begin; i < end; ++i) {
        if (i != begin) out.appendRaw(',');
        statement.reset();
        listing.keys.bind(i, statement);
        if (!statement.step() || !appendRowObject(out, statement, true)) {
            out.appendRaw("null");
            continue;
        }
        statement.scanColumn(1, text);
        out.appendRaw(riskTexts.of(risks.of(i, text.view())));
        for (; mark != listing.marks.end() && mark->row <= i; ++mark)
            if (mark->row == i) out.appendRaw(mark->text);
        out.appendRaw('}');
    }
    out.appendRaw(']');
    return std::move(out).take();
}

void readListedTexts(sqlite::Database& database, const KeptListing& listing, const TextOfRow& textOf) {
    if (listing.rowCount() != 0) TextScan(listing, nullptr, textOf).run(database);
}

void readListedTexts(sqlite::Database& database, const KeptListing& listing, const std::vector<std::size_t>& rows,
                     const TextOfRow& textOf) {
    // Beyond this many, one scan reads them sooner than a look-up each.
    constexpr std::size_t kLookUpsAtMost = 512;
    if (rows.empty()) return;
    if (rows.size() > kLookUpsAtMost) {
        std::vector<bool> wanted(listing.rowCount());
        for (std::size_t row : rows) wanted[row] = true;
        TextScan(listing, &wanted, textOf).run(database);
        return;
    }
    sqlite::PooledConnection connection = database.acquire();
    sqlite::Statement statement(*connection, queryOfKeySql(listing));
    sqlite::ColumnText text;
    for (std::size_t row : rows) {
        statement.reset();
        listing.keys.bind(row, statement);
        if (statement.step() && readQuery(statement, text)) textOf(row, text.view());
    }
}

}  // namespace velmarin
