/*
 * Gathers the reports of many threads under one mutex, so the counts changed by one report move
 * together, and hands out copies that later reports cannot alter.
 */
#include "ledger.hpp"

#include <algorithm>

namespace velmarin::soak {

const char* nameOf(Decision decision) {
    switch (decision) {
        case Decision::Approve:
            return "approve";
        case Decision::Reject:
            return "reject";
        case Decision::ApproveListed:
            return "approve listed";
    }
    return "?";
}

void Ledger::decided(Decision kind, std::vector<std::string> ids, bool claimedSaved, std::chrono::milliseconds took,
                     const std::string& failure) {
    std::lock_guard lock(mutex_);
    decisions_.push_back({kind, std::move(ids), claimedSaved, took});
    // A text seen for the first time starts at 0 in the map, so its first failure is counted as 1.
    if (!claimedSaved) ++failureTexts_[failure];
}

void Ledger::listed(bool pending, bool failed, std::size_t rows, bool showsSentinel, const std::string& failure) {
    std::lock_guard lock(mutex_);
    ListingRecord& record = pending ? pending_ : approved_;
    ++record.calls;
    // A failed call returned no text to judge, so it must not reach the row checks below.
    if (failed) {
        ++record.failed;
        ++failureTexts_[failure];
        return;
    }
    // Either sign is enough: 2000 rows without the sentinel count as wrong just as 0 rows do.
    if (rows == 0 || !showsSentinel) ++record.shownEmptyWrongly;
    record.largestRows = std::max(record.largestRows, rows);
}

std::vector<DecisionRecord> Ledger::decisions() const {
    std::lock_guard lock(mutex_);
    return decisions_;
}

ListingRecord Ledger::pendingListings() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

ListingRecord Ledger::approvedListings() const {
    std::lock_guard lock(mutex_);
    return approved_;
}

std::map<std::string, std::int64_t> Ledger::failureTexts() const {
    std::lock_guard lock(mutex_);
    return failureTexts_;
}

}  // namespace velmarin::soak
