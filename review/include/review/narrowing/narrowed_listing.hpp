#pragma once
// A kept listing narrowed by a filter (see ListingFilter): the rows it
// selects as a listing of their own, read a range at a time like any other,
// and the query shapes of the rows, most frequent first. Both are made in
// one pass over the source's rows, with one scan of their texts for the
// filter's words; both wait for the source's risks, which they count.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/json_text.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/narrowing/listing_filter.hpp"
#include "review/narrowing/row_shapes.hpp"

namespace velmarin {

// The rows of source that filter selects. Its summary counts the levels of
// the rows that the filter's words and shape select, whatever their level,
// so that the level buttons count within a search. shapes are source's,
// needed when the filter names a shape. Its tag, narrowedListingTag, names
// source's tag and the filter.
// The words are looked for in the texts database holds. Throws
// sqlite::Error.
KeptListing narrowedListing(sqlite::Database& database, const KeptListing& source, const ListingFilter& filter,
                            const RowShapes* shapes);
std::string narrowedListingTag(const KeptListing& source, const ListingFilter& filter);

// The shapes of the rows of source that the filter's words and level
// select (its shape left aside), most frequent first, ties in the order of
// their first row.
struct ShapeListing {
    struct Entry {
        std::uint32_t group;     // in shapes->groups
        std::size_t count;       // of the rows selected
        sqltext::Level highest;  // the highest level among them
        std::size_t exampleRow;  // the first of them, in source
    };
    std::string tag;
    std::shared_ptr<const KeptListing> source;
    std::shared_ptr<const RowShapes> shapes;
    std::vector<Entry> entries;
};
ShapeListing shapeListing(sqlite::Database& database, std::shared_ptr<const KeptListing> source,
                          std::shared_ptr<const RowShapes> shapes, const ListingFilter& filter);
std::string shapeListingTag(const KeptListing& source, const ListingFilter& filter);

// {"tag":"<tag>","count":<shapes>}, tagged with the listing's tag.
json::JsonText shapeListingSummary(const ShapeListing& listing);
// Shapes first to first + count - 1, as a JSON array of
// {"shape":"<id>","text":"<shape>","count":n,"risk":"<level>","example":"<query>"};
// cut short at the listing's end. Throws std::out_of_range for a negative
// first or count.
// Each example is read from database.
std::string shapeRows(sqlite::Database& database, const ShapeListing& listing, std::int64_t first, std::int64_t count);

}  // namespace velmarin
