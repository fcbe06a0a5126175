#include "review/narrowing/listing_filter.hpp"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "review/rows/content_tag.hpp"
#include "sqltext/text_search.hpp"

namespace velmarin {
namespace {

// A shape's id is written as a tag is (see tagOfHash).
constexpr std::size_t kShapeIdDigits = 16;

// The string under key, or nullopt when it is left out or null.
std::optional<std::string> optionalString(const nlohmann::json& filter, const char* key) {
    const auto found = filter.find(key);
    if (found == filter.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw std::invalid_argument(std::string("the filter's \"") + key + "\" is not a string");
    return found->get<std::string>();
}

}  // namespace

bool ListingFilter::keepsAll() const {
    return sqltext::SearchWords(text).empty() && !level && !shape;
}

std::string ListingFilter::key() const {
    std::string key = level ? std::string(sqltext::codeOf(*level)) : "any";
    key += ' ';
    key += shape ? tagOfHash(*shape) : "any";
    key += ' ';
    key += text;
    return key;
}

ListingFilter parseListingFilter(std::string_view json) {
    const nlohmann::json filter = nlohmann::json::parse(json, nullptr, false);
    if (!filter.is_object()) throw std::invalid_argument("a filter is a JSON object");
    ListingFilter parsed;
    parsed.text = optionalString(filter, "text").value_or("");
    if (const std::optional<std::string> level = optionalString(filter, "level")) {
        parsed.level = sqltext::levelOfCode(*level);
        if (!parsed.level)
            throw std::invalid_argument("no risk level \"" + *level + "\"; the levels are high, moderate and low");
    }
    if (const std::optional<std::string> shape = optionalString(filter, "shape")) {
        parsed.shape = shapeIdOfText(*shape);
        if (!parsed.shape) throw std::invalid_argument("\"" + *shape + "\" is no shape's id");
    }
    return parsed;
}

std::optional<std::uint64_t> shapeIdOfText(std::string_view text) {
    if (text.size() != kShapeIdDigits) return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace velmarin
