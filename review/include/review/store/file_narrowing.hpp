#pragma once
// The listings of a connected file narrowed by a filter (search words, a
// level, a query shape), picked from its ranged listings and kept with the
// file, and the shapes of its pending listing.

#include <memory>

#include "review/decision/decision_journal.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/listing_cache.hpp"
#include "review/narrowing/listing_filter.hpp"
#include "review/narrowing/row_shapes.hpp"
#include "review/store/connected_file.hpp"

namespace velmarin {

// A listing narrowed by a filter, and the listing it was picked from.
struct NarrowedListing {
    std::shared_ptr<const KeptListing> source;
    std::shared_ptr<const KeptListing> narrowed;
};

// The rows of source that filter selects, kept in cache (see
// narrowedListing); shapes are source's, when the filter names a shape.
std::shared_ptr<const KeptListing> narrowedOn(ConnectedFile& file, ListingCache& cache,
                                              const std::shared_ptr<const KeptListing>& source,
                                              const ListingFilter& filter, const RowShapes* shapes);

// The shapes of the pending listing source of file.
std::shared_ptr<const RowShapes> pendingShapesOf(ConnectedFile& file, const KeptListing& source);

// The pending listing of file narrowed by filter: the listing itself for a
// filter that keeps every row.
NarrowedListing pendingNarrowedBy(const std::shared_ptr<ConnectedFile>& file, const ListingFilter& filter,
                                  DecisionJournal* journal);

}  // namespace velmarin
