#pragma once
// What the page was told about each decision and listing during the soak,
// to be checked against the file afterwards. Safe to use from many threads.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmarin::soak {

enum class Decision { Approve, Reject, ApproveListed };

const char* nameOf(Decision decision);

struct DecisionRecord {
    Decision kind;
    std::vector<std::string> ids;
    bool claimedSaved;  // the call returned normally; false: it threw OperationFailed
    std::chrono::milliseconds took;
};

struct ListingRecord {
    std::int64_t calls = 0;
    std::int64_t failed = 0;             // threw OperationFailed: the page keeps what it showed
    std::int64_t shownEmptyWrongly = 0;  // answered no rows, or left out the sentinel row
    std::size_t largestRows = 0;
};

class Ledger {
public:
    void decided(Decision kind, std::vector<std::string> ids, bool claimedSaved, std::chrono::milliseconds took,
                 const std::string& failure = {});
    // pending: the pending listing, else the approved one. rows: nullopt
    // when the call failed; showsSentinel: whether the text listed the
    // sentinel row.
    void listed(bool pending, bool failed, std::size_t rows, bool showsSentinel, const std::string& failure = {});

    std::vector<DecisionRecord> decisions() const;
    ListingRecord pendingListings() const;
    ListingRecord approvedListings() const;
    // Failure texts with how often each came, decisions and listings alike.
    std::map<std::string, std::int64_t> failureTexts() const;

private:
    mutable std::mutex mutex_;
    std::vector<DecisionRecord> decisions_;
    ListingRecord pending_;
    ListingRecord approved_;
    std::map<std::string, std::int64_t> failureTexts_;
};

}  // namespace velmarin::soak
