#include "app/listing_cache.hpp"

#include <algorithm>

namespace velmarin {

ListingCache::ListingCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::shared_ptr<const KeptListing> ListingCache::find(const std::shared_ptr<sqlite::Database>& handle,
                                                      std::int64_t version) const {
    std::lock_guard lock(mutex_);
    // A handle that has gone expires its weak pointer, so a new handle made
    // at the same address never matches.
    if (entries_.empty()) return nullptr;
    const Entry& newest = entries_.back();
    if (newest.version != version || newest.handle.lock() != handle) return nullptr;
    return newest.listing;
}

std::shared_ptr<const KeptListing> ListingCache::findTag(std::string_view tag) const {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : entries_)
        if (entry.listing->json.tag == tag) return entry.listing;
    return nullptr;
}

std::shared_ptr<const KeptListing> ListingCache::store(const std::shared_ptr<sqlite::Database>& handle,
                                                       std::int64_t version,
                                                       std::shared_ptr<const KeptListing> listing) {
    std::lock_guard lock(mutex_);
    auto same = std::find_if(entries_.begin(), entries_.end(),
                             [&](const Entry& entry) { return entry.listing->json.tag == listing->json.tag; });
    if (same != entries_.end()) {
        listing = same->listing;
        entries_.erase(same);
    }
    entries_.push_back({handle, version, listing});
    if (entries_.size() > capacity_) entries_.erase(entries_.begin());
    return listing;
}

std::size_t ListingCache::lastSize() const {
    std::lock_guard lock(mutex_);
    return entries_.empty() ? 0 : entries_.back().listing->json.text->size();
}

void ListingCache::makeRoomForOneMore() {
    std::lock_guard lock(mutex_);
    const std::size_t keep = std::max<std::size_t>(capacity_ - 1, 1);
    if (entries_.size() > keep) entries_.erase(entries_.begin(), entries_.end() - static_cast<std::ptrdiff_t>(keep));
}

void ListingCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace velmarin
