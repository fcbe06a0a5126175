#include "review/listing/kept_listing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "review/listing/row_json.hpp"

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

// Beyond this many rows, one scan reads them sooner than a look-up each.
constexpr std::size_t kLookUpsAtMost = 512;

// Reads the texts of rows, each by its key.
void lookUpTexts(sqlite::Database& database, const KeptListing& listing, const std::vector<std::size_t>& rows,
                 const TextOfRow& textOf) {
    if (rows.empty()) return;
    sqlite::PooledConnection connection = database.acquire();
    sqlite::Statement statement(*connection, queryOfKeySql(listing));
    sqlite::ColumnText text;
    for (std::size_t row : rows) {
        statement.reset();
        listing.keys.bind(row, statement);
        if (statement.step() && readQuery(statement, text)) textOf(row, text.view());
    }
}

// Reads the texts of the listing's rows that wanted marks (every row
// without it) in one scan of its kind's rows. Each row read is matched to
// the listing's by its key: in order, the listing's rows decided since
// passed over, or, byKey, by a look-up of every key.
class TextScan {
public:
    TextScan(const KeptListing& listing, const std::vector<bool>* wanted, const TextOfRow& textOf, bool byKey)
        : listing_(listing), wanted_(wanted), textOf_(textOf) {
        if (byKey)
            for (std::size_t i = 0; i < listing.rowCount(); ++i)
                if (isWanted(i)) positions_.emplace(listing.keys.bytesOf(i), i);
    }

    // Answers the rows wanted that were not met in order: rows gone from
    // the file, or read in another order than the listing's.
    std::vector<std::size_t> run(sqlite::Database& database) {
        const TableKey& key = *listing_.key;
        sqlite::PooledConnection connection = database.acquire();
        sqlite::Statement statement(*connection, "SELECT query, " + key.selectList() + " FROM Approval WHERE " +
                                                     std::string(listing_.condition));
        const sqlite::ConnectionHold held(*connection);
        sqlite::ColumnText text;
        while (statement.step()) {
            const std::size_t row = rowOf(statement.handle(), key.columnCount());
            if (row != kNone && isWanted(row) && readQuery(statement, text)) textOf_(row, text.view());
        }
        if (positions_.empty()) passOver(listing_.rowCount());
        return std::move(missed_);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // How far past the next row expected a row read is looked for.
    static constexpr std::size_t kLookAhead = 16;

    bool isWanted(std::size_t row) const { return wanted_ == nullptr || (*wanted_)[row]; }

    // The listing's rows before row are passed over, unread.
    void passOver(std::size_t row) {
        for (; expected_ < row; ++expected_)
            if (isWanted(expected_)) missed_.push_back(expected_);
    }

    std::size_t rowOf(sqlite3_stmt* statement, int keyColumns) {
        const RowKeys& keys = listing_.keys;
        if (!positions_.empty()) {
            const auto found = positions_.find(keys.bytesIn(statement, 1, keyColumns));
            return found != positions_.end() ? found->second : kNone;
        }
        const std::size_t last = std::min(expected_ + kLookAhead, keys.size());
        for (std::size_t row = expected_; row < last; ++row) {
            if (!keys.matches(row, statement, 1, keyColumns)) continue;
            passOver(row);
            expected_ = row + 1;
            return row;
        }
        return kNone;  // added since the listing, or out of its order
    }

    const KeptListing& listing_;
    const std::vector<bool>* wanted_;
    const TextOfRow& textOf_;
    std::size_t expected_ = 0;
    std::vector<std::size_t> missed_;
    std::unordered_map<std::string, std::size_t> positions_;  // byKey only
};

// Reads the texts of the rows that wanted marks (every row without it): in
// one scan, then the few it did not meet each by its key, or many in a
// second scan that finds them by their keys.
void readTexts(sqlite::Database& database, const KeptListing& listing, const std::vector<bool>* wanted,
               const TextOfRow& textOf) {
    const std::vector<std::size_t> missed = TextScan(listing, wanted, textOf, false).run(database);
    if (missed.size() <= kLookUpsAtMost) {
        lookUpTexts(database, listing, missed, textOf);
        return;
    }
    std::vector<bool> stillWanted(listing.rowCount());
    for (std::size_t row : missed) stillWanted[row] = true;
    TextScan(listing, &stillWanted, textOf, true).run(database);
}

}  // namespace

std::string levelCountsJson(const KeptListing& listing) {
    const LevelCounts& levels = listing.risks->levels();
    const auto count = [&](sqltext::Level level) { return std::to_string(levels[static_cast<std::size_t>(level)]); };
    return R"({"high":)" + count(sqltext::Level::High) + R"(,"moderate":)" + count(sqltext::Level::Moderate) +
           R"(,"low":)" + count(sqltext::Level::Low) + "}";
}

json::JsonText listingSummary(const KeptListing& listing, std::optional<std::size_t> total) {
    // The tag is 16 hex digits and needs no escaping.
    std::string summary = R"({"tag":")" + listing.tag + R"(","count":)" + std::to_string(listing.rowCount());
    if (total) summary += R"(,"total":)" + std::to_string(*total);
    if (!listing.whole) summary += R"(,"whole":false)";
    const bool counted = listing.whole && listing.risks && listing.risks->ready();
    if (counted) summary += R"(,"levels":)" + levelCountsJson(listing);
    summary += '}';
    return {std::make_shared<const std::string>(std::move(summary)),
            counted ? listing.tag : listing.tag + " uncounted"};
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
    if (listing.rowCount() != 0) readTexts(database, listing, nullptr, textOf);
}

void readListedTexts(sqlite::Database& database, const KeptListing& listing, const std::vector<std::size_t>& rows,
                     const TextOfRow& textOf) {
    if (rows.size() <= kLookUpsAtMost) {
        lookUpTexts(database, listing, rows, textOf);
        return;
    }
    std::vector<bool> wanted(listing.rowCount());
    for (std::size_t row : rows) wanted[row] = true;
    readTexts(database, listing, &wanted, textOf);
}

}  // namespace velmarin
