#pragma once
// The last listings of one kind made on one connected file, each kept with
// the data version it was made under: a listing of an unchanged table
// answers the newest again without running its query, and a listing the
// page was answered a little while ago can still be found by its tag (for
// its rows, or to approve exactly its rows). Safe for use from many threads
// at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "review/listing/kept_listing.hpp"

namespace velmarin {

class ListingCache {
public:
    // Keeps the `capacity` (at least 1) newest listings of different content.
    explicit ListingCache(std::size_t capacity = 1);

    // The newest listing, when it was made under version.
    std::shared_ptr<const KeptListing> find(std::int64_t version) const;

    // The newest listing, whatever version it was made under, or null.
    std::shared_ptr<const KeptListing> newest() const;

    // The kept listing whose tag is tag, or null.
    std::shared_ptr<const KeptListing> findTag(std::string_view tag) const;

    // Keeps listing, made under version, as the newest, dropping the oldest
    // beyond the capacity. A kept listing of the same content stands for it
    // instead (and is answered), so equal listings are kept once.
    std::shared_ptr<const KeptListing> store(std::int64_t version, std::shared_ptr<const KeptListing> listing);

    // Lets go of the oldest listings but for capacity - 1, before a new
    // listing is made: a listing of a million rows is twenty megabytes, and
    // the one to be stored next need not be held beside all the others.
    // The newest is always kept (the page holds no older listing once it
    // asks for a new one).
    void makeRoomForOneMore();

private:
    struct Entry {
        std::int64_t version = 0;
        std::shared_ptr<const KeptListing> listing;
    };

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // oldest first
};

}  // namespace velmarin
