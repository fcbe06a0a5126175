#include "app/kept_listing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/listed_row.hpp"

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

// The risks of the rows of one range: the listing's, once made; until then
// each row's text analysed here.
class RangeRisks {
public:
    explicit RangeRisks(const KeptListing& listing)
        : listing_(listing), made_(listing.risks && listing.risks->ready()) {}

    sqltext::Analysis of(std::size_t row) {
        if (made_) return listing_.risks->rows()[row];
        return analyser_.analyse(queryOfRowAt(*listing_.json.text, listing_.rowStarts[row], buffer_));
    }

private:
    const KeptListing& listing_;
    const bool made_;
    sqltext::Analyser analyser_;
    std::string buffer_;
};

}  // namespace

std::string levelCountsJson(const KeptListing& listing) {
    const LevelCounts& levels = listing.risks->levels();
    const auto count = [&](sqltext::Level level) { return std::to_string(levels[static_cast<std::size_t>(level)]); };
    return R"({"high":)" + count(sqltext::Level::High) + R"(,"moderate":)" + count(sqltext::Level::Moderate) +
           R"(,"low":)" + count(sqltext::Level::Low) + "}";
}

std::size_t KeptListing::rowEnd(std::size_t i) const noexcept {
    // Side by side rows end at the comma before the next row, the last one
    // at the closing "]".
    if (!rowEnds.empty()) return rowEnds[i];
    return i + 1 < rowCount() ? rowStarts[i + 1] - 1 : json.text->size() - 1;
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

std::string listedRows(const KeptListing& listing, std::int64_t first, std::int64_t count) {
    if (first < 0 || count < 0)
        throw std::out_of_range("a range of rows starts at row 0 or later and holds 0 rows or more, not " +
                                std::to_string(count) + " from row " + std::to_string(first));
    const std::size_t rows = listing.rowCount();
    const std::size_t begin = std::min(static_cast<std::size_t>(first), rows);
    const std::size_t end = begin + std::min(static_cast<std::size_t>(count), rows - begin);
    if (begin == end) return "[]";
    const std::string& text = *listing.json.text;
    std::string slice;
    slice.push_back('[');
    if (listing.rowEnds.empty() && !listing.risks) {
        // Side by side, the rows with the commas between them are one slice.
        slice.append(text, listing.rowStarts[begin], listing.rowEnd(end - 1) - listing.rowStarts[begin]);
    } else {
        RiskTexts riskTexts;
        RangeRisks risks(listing);
        for (std::size_t i = begin; i < end; ++i) {
            if (i != begin) slice.push_back(',');
            const std::size_t rowStart = listing.rowStarts[i];
            const std::size_t closing = listing.rowEnd(i) - 1;  // the row's "}"
            slice.append(text, rowStart, closing - rowStart);
            if (listing.risks) slice.append(riskTexts.of(risks.of(i)));
            slice.push_back('}');
        }
    }
    slice.push_back(']');
    return slice;
}

std::vector<std::string> listedIds(const KeptListing& listing) {
    std::vector<std::string> ids;
    ids.reserve(listing.rowCount());
    for (std::size_t start : listing.rowStarts) ids.push_back(idOfRowAt(*listing.json.text, start));
    return ids;
}

std::vector<std::string> listedIdsBelow(const KeptListing& listing, sqltext::Level level) {
    listing.risks->wait();
    const std::vector<sqltext::Analysis>& risks = listing.risks->rows();
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < listing.rowCount(); ++i)
        if (risks[i].level < level) ids.push_back(idOfRowAt(*listing.json.text, listing.rowStarts[i]));
    return ids;
}

}  // namespace velmarin
