#pragma once
// The query shape of each row of a kept listing (see sqltext::Shaper): the
// groups of rows written from one template. Made when first asked for,
// since shapes are only looked at by a reviewer who asks; then kept, and
// the shapes of the next listing asked for are made only for the texts the
// last one did not show.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kept_listing.hpp"

namespace velmarin {

struct RowShapes {
    struct Group {
        std::uint64_t id;
        std::string text;
    };
    // A row's text, known by its hash with the maker's seed and its
    // length, and its group: an index into groups.
    struct Row {
        std::uint64_t hash;
        std::uint32_t length;
        std::uint32_t group;
    };
    std::vector<Group> groups;  // in the order of their first row
    std::vector<Row> rows;      // in the listing's order
};

// The shapes of listing's rows, the texts hashed with seed; a text that
// previous (made with the same seed) holds takes its shape from there.
RowShapes shapesOfRows(const KeptListing& listing, std::uint64_t seed, const RowShapes* previous = nullptr);

// The shapes of the newest listing they were asked for, made once however
// many calls ask at the same time, from the shapes of the one before.
class ShapesOfNewest {
public:
    ShapesOfNewest();
    std::shared_ptr<const RowShapes> of(const KeptListing& listing);

private:
    const std::uint64_t seed_;
    std::mutex mutex_;
    std::string tag_;
    std::shared_ptr<const RowShapes> shapes_;
};

}  // namespace velmarin
