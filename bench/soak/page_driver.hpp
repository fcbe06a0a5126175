#pragma once
// Drives the approval store the way the page does while a reviewer works quickly: both
// listings refreshed together at a fixed interval, and several decisions in
// flight at once on rows the latest pending listing showed. Each call runs on
// a thread of its own, as the bridge runs them.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "ledger.hpp"
#include "review/store/approval_store.hpp"

namespace velmarin::soak {

struct DriverOptions {
    std::chrono::milliseconds duration{30000};
    std::chrono::milliseconds refreshInterval{300};
    int deciders = 3;
    std::size_t approveListedBatch = 200;  // rows in one "approve all" of listed rows
};

class PageDriver {
public:
    PageDriver(ApprovalStore& store, Ledger& ledger, DriverOptions options);

    // Runs the refreshes and decisions for the options' duration.
    void run();

private:
    void refreshLoop(std::chrono::steady_clock::time_point deadline);
    void listPending();
    void listApproved();
    void decideLoop(unsigned seed, std::chrono::steady_clock::time_point deadline);
    // Up to count ids from the latest pending listing that no decision has
    // taken yet; they are taken by the caller from then on.
    std::vector<std::string> take(std::size_t count);

    ApprovalStore& store_;
    Ledger& ledger_;
    const DriverOptions options_;
    std::mutex mutex_;
    std::vector<std::string> candidates_;    // guarded by mutex_
    std::unordered_set<std::string> taken_;  // guarded by mutex_
};

}  // namespace velmarin::soak
