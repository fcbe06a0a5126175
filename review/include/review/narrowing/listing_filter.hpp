#pragma once
// What the search box, the level buttons and a chosen query shape narrow a
// listing to, as the page sends it:
// {"text": "<search words>", "level": null | "high" | "moderate" | "low",
//  "shape": null | "<a shape's id, 16 hex digits>"}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqltext/finding.hpp"

namespace velmarin {

struct ListingFilter {
    std::string text;  // the search words as typed; spacing alone searches nothing
    std::optional<sqltext::Level> level;
    std::optional<std::uint64_t> shape;

    // Whether the filter keeps every row.
    bool keepsAll() const;
    // The filter as one text, equal for equal filters: what a filtered
    // listing's tag names.
    std::string key() const;
};

// Reads a filter; a key left out or null filters nothing. Throws
// std::invalid_argument saying what is wrong with any other text.
ListingFilter parseListingFilter(std::string_view json);

// The shape's id that text names, as the page sends it: 16 hex digits, as
// tagOfHash writes it.
std::optional<std::uint64_t> shapeIdOfText(std::string_view text);

}  // namespace velmarin
