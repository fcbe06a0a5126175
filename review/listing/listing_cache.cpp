#include "review/listing/listing_cache.hpp"

#include <algorithm>

namespace velmarin {

ListingCache::ListingCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::shared_ptr<const KeptListing> ListingCache::find(std::int64_t version) const {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || entries_.back().version != version) return nullptr;
    return entries_.back().listing;
}

std::shared_ptr<const KeptListing> ListingCache::newest() const {
    std::lock_guard lock(mutex_);
    return entries_.empty() ? nullptr : entries_.back().listing;
}

std::shared_ptr<const KeptListing> ListingCache::findTag(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.listing->tag == tag) return entry.listing;
    return nullptr;
}

std::shared_ptr<const KeptListing> ListingCache::store(std::int64_t version,
                                                       std::shared_ptr<const KeptListing> listing) {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(entries_.begin(), entries_.end(),
                             [&](const Entry& entry) { return entry.listing->tag == listing->tag; });
    if (same != entries_.end()) {
        listing = same->listing;
        entries_.erase(same);
    }
    entries_.push_back({version, listing});
    if (entries_.size() > capacity_) entries_.erase(entries_.begin());
    return listing;
}

void ListingCache::makeRoomForOneMore() {
    std::lock_guard lock(mutex_);
    const std::size_t keep = std::max<std::size_t>(capacity_ - 1, 1);
    if (entries_.size() > keep) entries_.erase(entries_.begin(), entries_.end() - static_cast<std::ptrdiff_t>(keep));
}

}  // namespace velmarin
