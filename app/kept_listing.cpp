#include "app/kept_listing.hpp"

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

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

}  // namespace

json::JsonText listingSummary(const KeptListing& listing) {
    nlohmann::json summary{{"tag", listing.json.tag}, {"count", listing.rowCount()}};
    return {std::make_shared<const std::string>(summary.dump()), listing.json.tag};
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
    // A row ends where the comma before the next row is, the last one where
    // the closing "]" is.
    const std::size_t from = listing.rowStarts[begin];
    const std::size_t to = end < rows ? listing.rowStarts[end] - 1 : text.size() - 1;
    std::string slice;
    slice.reserve(to - from + 2);
    slice.push_back('[');
    slice.append(text, from, to - from);
    slice.push_back(']');
    return slice;
}

std::vector<std::string> listedIds(const KeptListing& listing) {
    std::vector<std::string> ids;
    ids.reserve(listing.rowCount());
    for (std::size_t start : listing.rowStarts) ids.push_back(idOfRowAt(*listing.json.text, start));
    return ids;
}

}  // namespace velmarin
