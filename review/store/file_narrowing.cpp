#include "review/store/file_narrowing.hpp"

#include "review/narrowing/narrowed_listing.hpp"
#include "review/rows/operation_failed.hpp"
#include "review/store/file_listings.hpp"

namespace velmarin {

std::shared_ptr<const KeptListing> narrowedOn(ConnectedFile& file, ListingCache& cache,
                                              const std::shared_ptr<const KeptListing>& source,
                                              const ListingFilter& filter, const RowShapes* shapes) {
    // Found by its tag alone: the data version it is kept under is never
    // asked for.
    if (std::shared_ptr<const KeptListing> kept = cache.findTag(narrowedListingTag(*source, filter))) return kept;
    return readingTheFile([&] {
        return cache.store(
            0, std::make_shared<const KeptListing>(narrowedListing(file.database(), *source, filter, shapes)));
    });
}

std::shared_ptr<const RowShapes> pendingShapesOf(ConnectedFile& file, const KeptListing& source) {
    return readingTheFile([&] { return file.pendingShapes.of(file.database(), source); });
}

NarrowedListing pendingNarrowedBy(const std::shared_ptr<ConnectedFile>& file, const ListingFilter& filter,
                                  DecisionJournal* journal) {
    const std::shared_ptr<const KeptListing> source = rangedListingOn(file, kPendingRanged, journal);
    if (!file || filter.keepsAll()) return {source, source};
    const std::shared_ptr<const RowShapes> shapes = filter.shape ? pendingShapesOf(*file, *source) : nullptr;
    return {source, narrowedOn(*file, file->pendingNarrowed, source, filter, shapes.get())};
}

}  // namespace velmarin
