#include "app/listing_cache.hpp"

namespace velmarin {

std::optional<shell::JsonText> ListingCache::find(const std::shared_ptr<sqlite::Database>& handle,
                                                  std::int64_t version) const {
    std::lock_guard lock(mutex_);
    // A handle that has gone expires its weak pointer, so a new handle made
    // at the same address never matches.
    if (!text_.text || version_ != version || handle_.lock() != handle) return std::nullopt;
    return text_;
}

void ListingCache::store(const std::shared_ptr<sqlite::Database>& handle, std::int64_t version,
                         shell::JsonText text) {
    std::lock_guard lock(mutex_);
    handle_ = handle;
    version_ = version;
    text_ = std::move(text);
}

std::size_t ListingCache::lastSize() const {
    std::lock_guard lock(mutex_);
    return text_.text ? text_.text->size() : 0;
}

void ListingCache::clear() {
    std::lock_guard lock(mutex_);
    handle_.reset();
    text_ = {};
}

}  // namespace velmarin
