#pragma once
// The listings of query shapes the page reads a range at a time: the newest
// two, found by their tag, like the ranged listings of rows.

#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "review/narrowing/narrowed_listing.hpp"

namespace velmarin {

class KeptShapeListings {
public:
    std::shared_ptr<const ShapeListing> find(std::string_view tag) const;
    // Keeps listing, or answers the one kept under its tag.
    std::shared_ptr<const ShapeListing> store(std::shared_ptr<const ShapeListing> listing);

private:
    static constexpr std::size_t kKept = 2;
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<const ShapeListing>> kept_;
};

}  // namespace velmarin
