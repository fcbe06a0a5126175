#pragma once
// The first listings of a connected file, answered before the scan of all
// their rows: the first rows of each kind, read alone, are answered at
// once, while one scan on a thread of its own makes the whole listings.
// Everything that needs every row (the counts, the risks, a narrowing, a
// decision on the listing) waits for that scan, whose end the connected
// file tells its owner. Safe for use from many threads at once.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "review/listing/kept_listing.hpp"

namespace velmarin {

class FirstListings {
public:
    FirstListings() = default;
    // Waits for the scan to end; its owner interrupts its statements first.
    ~FirstListings();
    FirstListings(const FirstListings&) = delete;
    FirstListings& operator=(const FirstListings&) = delete;

    // True for the first call only: the file's first pending listing,
    // which may answer its first rows and start the scan.
    bool claimFirstListing();
    // Whether a scan was started on this file, running or ended.
    bool started() const;

    // Runs scan on a thread of its own, once: pendingFirst is the pending
    // kind's first rows, answered while it runs; scan offers the approved
    // kind's (offerApproved) before it makes the whole listings. ended is
    // called after, once the scan no longer runs, whether it made them or
    // failed, so that a listing asked for then finds the whole ones.
    void start(std::shared_ptr<const KeptListing> pendingFirst, std::function<void()> scan,
               std::function<void()> ended);

    // For the scan: the approved kind's first rows, or null when it makes
    // none (that kind was listed whole already).
    void offerApproved(std::shared_ptr<const KeptListing> approvedFirst);

    // While the scan runs: the kind's first rows, waiting for the approved
    // ones while the scan is making them. Null once it has ended, and for
    // a kind it makes no first rows of.
    std::shared_ptr<const KeptListing> whileScanning(bool approved) const;

    // Waits until no scan runs.
    void waitUntilEnded() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool claimed_ = false;                         // guarded by mutex_
    bool started_ = false;                         // guarded by mutex_
    bool running_ = false;                         // guarded by mutex_
    bool approvedOffered_ = false;                 // guarded by mutex_
    std::shared_ptr<const KeptListing> pending_;   // guarded by mutex_
    std::shared_ptr<const KeptListing> approved_;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace velmarin
