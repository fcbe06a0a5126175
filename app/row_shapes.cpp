#include "app/row_shapes.hpp"

#include <unordered_map>

#include "app/listed_row.hpp"
#include "sqltext/shape.hpp"

namespace velmarin {

RowShapes shapesOfRows(const KeptListing& listing) {
    RowShapes shapes;
    shapes.groupOfRow.reserve(listing.rowCount());
    std::unordered_map<std::uint64_t, std::uint32_t> groupOfId;
    sqltext::Shaper shaper;
    std::string buffer;
    for (std::size_t start : listing.rowStarts) {
        const sqltext::Shape& shape = shaper.shapeOf(queryOfRowAt(*listing.json.text, start, buffer));
        const auto [at, added] = groupOfId.try_emplace(shape.id, static_cast<std::uint32_t>(shapes.groups.size()));
        if (added) shapes.groups.push_back({shape.id, shape.text});
        shapes.groupOfRow.push_back(at->second);
    }
    return shapes;
}

std::shared_ptr<const RowShapes> ShapesOfNewest::of(const KeptListing& listing) {
    std::lock_guard lock(mutex_);
    if (!shapes_ || tag_ != listing.json.tag) {
        shapes_ = std::make_shared<const RowShapes>(shapesOfRows(listing));
        tag_ = listing.json.tag;
    }
    return shapes_;
}

}  // namespace velmarin
