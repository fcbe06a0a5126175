#include "review/narrowing/kept_shape_listings.hpp"

namespace velmarin {

std::shared_ptr<const ShapeListing> KeptShapeListings::find(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<const ShapeListing>& listing : kept_)
        if (listing->tag == tag) return listing;
    return nullptr;
}

std::shared_ptr<const ShapeListing> KeptShapeListings::store(std::shared_ptr<const ShapeListing> listing) {
    std::lock_guard lock(mutex_);
    for (const std::shared_ptr<const ShapeListing>& kept : kept_)
        if (kept->tag == listing->tag) return kept;
    kept_.push_back(std::move(listing));
    if (kept_.size() > kKept) kept_.pop_front();
    return kept_.back();
}

}  // namespace velmarin
