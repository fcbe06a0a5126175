#pragma once
// Makes the row risks of one kind's ranged listings, one listing after
// another, on a thread of its own at the lowest scheduling priority: a
// listing is answered without waiting for them, and the web view drawing
// its first rows is never kept waiting by them either. Each listing's texts
// are looked up in a memo of the last listing's (see RiskMemo), so after the
// first listing only new texts are analysed.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/kept_listing.hpp"
#include "app/risk_memo.hpp"

namespace velmarin {

class RiskWorker {
public:
    RiskWorker() = default;
    RiskWorker(const RiskWorker&) = delete;
    RiskWorker& operator=(const RiskWorker&) = delete;
    // Finishes the listings handed over, then ends the thread: a call may
    // still wait for their risks.
    ~RiskWorker();

    // Hands over a listing whose risks are still to be made; they are
    // published in it (listing.risks) when made.
    void analyse(std::shared_ptr<const KeptListing> listing);

private:
    void run();
    void analyseRows(const KeptListing& listing);

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::deque<std::shared_ptr<const KeptListing>> waiting_;
    bool stopping_ = false;
    std::thread thread_;
    RiskMemo memo_;  // the thread's alone
};

}  // namespace velmarin
