#include "review/store/connected_file.hpp"

#include <atomic>

#include "review/changes/wal_changes.hpp"
#include "review/listing/listing_base.hpp"
#include "review/rows/content_tag.hpp"
#include "review/rows/previous_texts.hpp"

namespace velmarin {
namespace {

// A key for each connected file, never the same twice in a run: the files
// are numbered, and the number is spread over all 64 bits by an odd factor
// (2^64 / golden ratio), which keeps different numbers different.
std::uint64_t nextTagKey() {
    static std::atomic<std::uint64_t> connectedFiles{0};
    return (connectedFiles.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ULL;
}

}  // namespace

ConnectedFile::ConnectedFile(std::shared_ptr<sqlite::Database> database, std::string filePath,
                             ListingCounted pendingCounted, std::function<void()> listingsWhole)
    : database_(std::move(database)),
      textSeed(newTextSeed()),
      pendingRisks(*database_, std::move(pendingCounted)),
      walChanges(std::make_unique<review::WalChangeReader>(filePath)),
      filePath_(std::move(filePath)),
      tagKey_(nextTagKey()),
      listingsWhole(std::move(listingsWhole)) {}

// No call uses the file any more: its handle is let go with it, so the
// scan's statements may be interrupted, and need not be waited for.
ConnectedFile::~ConnectedFile() {
    if (firstListings.started()) database_->interrupt();
}

// Mixing the key in by exclusive or keeps different hashes different on one
// file; equal texts on two files differ by the two keys, which always differ.
std::string ConnectedFile::tagOf(std::uint64_t hash) const {
    return tagOfHash(hash ^ tagKey_);
}

}  // namespace velmarin
