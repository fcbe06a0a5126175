#pragma once
// The last history listings made, each the seqs of the log entries its
// filter selected, newest first, kept under a tag so that the history
// screen reads their entries a range at a time. Only the seqs are kept: a
// million of them are eight megabytes, where the entries would be hundreds.
// Safe for use from many threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmarin {

class KeptHistories {
public:
    using Seqs = std::vector<std::int64_t>;

    // Keeps the `capacity` (at least 1) newest listings.
    explicit KeptHistories(std::size_t capacity = 2);

    // Keeps seqs as the newest listing, dropping the oldest beyond the
    // capacity, and answers its tag: one no other listing of this run has.
    std::string keep(Seqs seqs);

    // The listing kept under tag, or null once it is no longer kept.
    std::shared_ptr<const Seqs> find(const std::string& tag) const;

private:
    struct Kept {
        std::string tag;
        std::shared_ptr<const Seqs> seqs;
    };

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<Kept> kept_;  // oldest first; guarded by mutex_
    std::uint64_t made_ = 0;  // guarded by mutex_
};

}  // namespace velmarin
