#pragma once
// Makes the row risks of one kind's ranged listings, one listing after
// another, on a thread of its own at the lowest scheduling priority: a
// listing is answered without waiting for them, and the web view drawing
// its first rows is never kept waiting by them either. The listing has added
// each row's text to the memo as it scanned it (see RiskMemo); the worker
// ends the memo's listing, analysing only the texts the last listing did
// not show, from the copies the scan made of them: it never reads the file
// itself, where another program may be waiting to write.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "review/listing/kept_listing.hpp"
#include "review/risk/risk_memo.hpp"

namespace velmarin {

// Told of each listing once its risks are published, on the worker's thread.
using ListingCounted = std::function<void(const KeptListing& listing)>;

class RiskWorker {
public:
    // memo: the one the listings are added to, which the worker uses from
    // the moment a listing is handed over until it is done. database: the
    // file the listings are made on, whose texts are read again should the
    // memo fail. counted, when set, is told of each listing done.
    RiskWorker(RiskMemo& memo, sqlite::Database& database, ListingCounted counted = {})
        : memo_(memo), database_(database), counted_(std::move(counted)) {}
    RiskWorker(const RiskWorker&) = delete;
    RiskWorker& operator=(const RiskWorker&) = delete;
    // Finishes the listings handed over, then ends the thread: a call may
    // still wait for their risks.
    ~RiskWorker();

    // Hands over a listing whose rows were just added to the memo; their
    // risks are published in it (listing.risks) when made.
    void analyse(std::shared_ptr<const KeptListing> listing);
    // Waits until every listing handed over is done: the memo is then free
    // for the next listing.
    void waitIdle();

private:
    void run();
    void analyseRows(const KeptListing& listing);

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<const KeptListing>> waiting_;
    bool busy_ = false;  // a listing taken from waiting_ is being done
    bool stopping_ = false;
    std::thread thread_;
    RiskMemo& memo_;
    sqlite::Database& database_;
    const ListingCounted counted_;
};

}  // namespace velmarin
