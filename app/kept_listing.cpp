#include "app/kept_listing.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/content_tag.hpp"
#include "app/listed_id.hpp"

namespace velmarin {
namespace {

// The JSON string literal that starts at text[at] (its opening quote), quotes
// included.
std::string_view stringLiteralAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) throw std::logic_error("a kept listing holds an unterminated string");
    return text.substr(at, end + 1 - at);
}

// The bytes of the id of the row whose "{" is at text[start]. Rows are
// written {"id":"...","idhex":"..." (idhex only for ids a string cannot
// carry), so neither is searched for.
std::string idOfRowAt(std::string_view text, std::size_t start) {
    constexpr std::string_view kIdKey = R"({"id":)";
    constexpr std::string_view kHexKey = R"(,"idhex":)";
    const std::string_view literal = stringLiteralAt(text, start + kIdKey.size());
    const std::size_t after = start + kIdKey.size() + literal.size();
    if (text.substr(after, kHexKey.size()) == kHexKey) {
        const std::string_view hex = stringLiteralAt(text, after + kHexKey.size());
        if (auto bytes = bytesOfHex(hex.substr(1, hex.size() - 2))) return *std::move(bytes);
        throw std::logic_error("a kept listing holds an id's bytes that are not hex");
    }
    // Without an escape the literal's inside is the id itself, as nearly
    // every id is listed; otherwise it is read as JSON.
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    if (inside.find('\\') == std::string_view::npos) return std::string(inside);
    return nlohmann::json::parse(literal).get<std::string>();
}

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

// Where row i of listing ends: just past its "}". Side by side rows end at
// the comma before the next row, the last one at the closing "]".
std::size_t rowEnd(const KeptListing& listing, std::size_t i) {
    if (!listing.rowEnds.empty()) return listing.rowEnds[i];
    return i + 1 < listing.rowCount() ? listing.rowStarts[i + 1] - 1 : listing.json.text->size() - 1;
}

}  // namespace

LevelCounts countLevels(const std::vector<sqltext::Analysis>& risks) {
    LevelCounts counts{};
    for (const sqltext::Analysis& risk : risks) ++counts[static_cast<std::size_t>(risk.level)];
    return counts;
}

json::JsonText listingSummary(const KeptListing& listing) {
    const auto count = [&](sqltext::Level level) {
        return std::to_string(listing.levels[static_cast<std::size_t>(level)]);
    };
    // The tag is 16 hex digits and needs no escaping.
    std::string summary = R"({"tag":")" + listing.json.tag + R"(","count":)" + std::to_string(listing.rowCount()) +
                          R"(,"levels":{"high":)" + count(sqltext::Level::High) + R"(,"moderate":)" +
                          count(sqltext::Level::Moderate) + R"(,"low":)" + count(sqltext::Level::Low) + "}}";
    return {std::make_shared<const std::string>(std::move(summary)), listing.json.tag};
}

std::string levelListingTag(const KeptListing& source, sqltext::Level level) {
    return contentTag(source.json.tag + " " + std::string(sqltext::codeOf(level)));
}

KeptListing listingOfLevel(const KeptListing& source, sqltext::Level level) {
    KeptListing picked;
    picked.json = {source.json.text, levelListingTag(source, level)};
    picked.levels = source.levels;
    const std::size_t rows = source.rowCount();
    for (std::size_t i = 0; i < rows && i < source.rowRisks.size(); ++i) {
        if (source.rowRisks[i].level != level) continue;
        picked.rowStarts.push_back(source.rowStarts[i]);
        picked.rowEnds.push_back(rowEnd(source, i));
        picked.rowRisks.push_back(source.rowRisks[i]);
    }
    return picked;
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
    if (listing.rowEnds.empty() && listing.rowRisks.empty()) {
        // Side by side, the rows with the commas between them are one slice.
        slice.append(text, listing.rowStarts[begin], rowEnd(listing, end - 1) - listing.rowStarts[begin]);
    } else {
        RiskTexts riskTexts;
        for (std::size_t i = begin; i < end; ++i) {
            if (i != begin) slice.push_back(',');
            const std::size_t rowStart = listing.rowStarts[i];
            const std::size_t closing = rowEnd(listing, i) - 1;  // the row's "}"
            slice.append(text, rowStart, closing - rowStart);
            if (!listing.rowRisks.empty()) slice.append(riskTexts.of(listing.rowRisks[i]));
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
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < listing.rowCount() && i < listing.rowRisks.size(); ++i)
        if (listing.rowRisks[i].level < level) ids.push_back(idOfRowAt(*listing.json.text, listing.rowStarts[i]));
    return ids;
}

}  // namespace velmarin
