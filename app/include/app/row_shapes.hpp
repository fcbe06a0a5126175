#pragma once
// The query shape of each row of a kept listing (see sqltext::Shaper): the
// groups of rows written from one template. Made when first asked for, once
// per listing, since shapes are only looked at by a reviewer who asks.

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
    std::vector<Group> groups;              // in the order of their first row
    std::vector<std::uint32_t> groupOfRow;  // each row's, an index into groups
};

RowShapes shapesOfRows(const KeptListing& listing);

// The shapes of the newest listing they were asked for, made once however
// many calls ask at the same time.
class ShapesOfNewest {
public:
    std::shared_ptr<const RowShapes> of(const KeptListing& listing);

private:
    std::mutex mutex_;
    std::string tag_;
    std::shared_ptr<const RowShapes> shapes_;
};

}  // namespace velmarin
