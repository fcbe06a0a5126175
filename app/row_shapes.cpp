#include "app/row_shapes.hpp"

#include <unordered_map>

#include <xxhash.h>

#include "app/listed_row.hpp"
#include "app/previous_texts.hpp"
#include "sqltext/shape.hpp"

namespace velmarin {

RowShapes shapesOfRows(const KeptListing& listing, std::uint64_t seed, const RowShapes* previous) {
    RowShapes shapes;
    shapes.rows.reserve(listing.rowCount());
    std::unordered_map<std::uint64_t, std::uint32_t> groupOfId;
    // The group of a shape, added to the groups when it is new to them.
    const auto groupOf = [&](std::uint64_t id, const auto& textOfShape) {
        const auto [at, added] = groupOfId.try_emplace(id, static_cast<std::uint32_t>(shapes.groups.size()));
        if (added) shapes.groups.push_back({id, std::string(textOfShape())});
        return at->second;
    };
    static const std::vector<RowShapes::Row> kNone;
    const std::vector<RowShapes::Row>& previousRows = previous != nullptr ? previous->rows : kNone;
    PreviousTexts<RowShapes::Row> previousTexts;
    sqltext::Shaper shaper;
    std::string buffer;
    for (std::size_t start : listing.rowStarts) {
        const std::string_view query = queryOfRowAt(*listing.json.text, start, buffer);
        const std::uint64_t hash = XXH3_64bits_withSeed(query.data(), query.size(), seed);
        const auto length = static_cast<std::uint32_t>(query.size());
        std::uint32_t group = 0;
        if (const std::size_t at = previousTexts.find(previousRows, hash, length); at != std::string_view::npos) {
            const RowShapes::Group& known = previous->groups[previousRows[at].group];
            group = groupOf(known.id, [&] { return std::string_view(known.text); });
        } else {
            const sqltext::Shape& shape = shaper.shapeOf(query);
            group = groupOf(shape.id, [&] { return std::string_view(shape.text); });
        }
        shapes.rows.push_back({hash, length, group});
    }
    return shapes;
}

ShapesOfNewest::ShapesOfNewest() : seed_(newTextSeed()) {}

std::shared_ptr<const RowShapes> ShapesOfNewest::of(const KeptListing& listing) {
    std::lock_guard lock(mutex_);
    if (!shapes_ || tag_ != listing.json.tag) {
        shapes_ = std::make_shared<const RowShapes>(shapesOfRows(listing, seed_, shapes_.get()));
        tag_ = listing.json.tag;
    }
    return shapes_;
}

}  // namespace velmarin
