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

#include "review/listing/kept_listing.hpp"

namespace velmarin {

struct RowShapes {
    struct Group {
        std::uint64_t id;
        std::string text;
    };
    // A row's text, known as its listing knows it, and its group: an
    // index into groups.
    struct Row {
        std::uint64_t hash;
        std::uint32_t length;
        std::uint32_t group;
    };
    std::vector<Group> groups;  // in the order of their first row
    std::vector<Row> rows;      // in the listing's order
};

// The shapes of listing's rows: a text that previous (made from a listing
// of the same file) holds takes its shape from there, the others are read
// from database and shaped. Throws sqlite::Error.
RowShapes shapesOfRows(sqlite::Database& database, const KeptListing& listing, const RowShapes* previous = nullptr);

// The shapes of the newest listing they were asked for, made once however
// many calls ask at the same time, from the shapes of the one before.
class ShapesOfNewest {
public:
    std::shared_ptr<const RowShapes> of(sqlite::Database& database, const KeptListing& listing);

private:
    std::mutex mutex_;
    std::string tag_;
    std::shared_ptr<const RowShapes> shapes_;
};

}  // namespace velmarin
