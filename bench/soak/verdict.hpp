#pragma once
// The soak's figures: what the page was told, checked against the file as it
// is once the writer and the tool have stopped.

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ledger.hpp"
#include "writer_process.hpp"

namespace velmarin::soak {

struct Figures {
    std::int64_t decisions = 0;         // calls made: approve, reject, approve listed
    std::int64_t saved = 0;             // reported saved, and so in the file
    std::int64_t failed = 0;            // reported failed (OperationFailed)
    std::int64_t claimedNotSaved = 0;   // reported saved, but the file disagrees
    std::int64_t failedButChanged = 0;  // reported failed, yet a row changed
    std::int64_t rowsApprovedAsListed = 0;
    std::chrono::milliseconds medianDecision{0};  // how long the reviewer waited for an answer
    std::chrono::milliseconds slowestDecision{0};
    std::int64_t rowsLost = 0;            // rows that should be there and are not
    std::int64_t rowsChangedUnasked = 0;  // rows approved, or present, that no call explains
    ListingRecord pendingListings;
    ListingRecord approvedListings;
    WriterResult writer;
    std::int64_t rowsAtEnd = 0;
    std::string integrity;

    double savedPercent() const { return decisions == 0 ? 100.0 : 100.0 * saved / decisions; }
};

// rows: the file's rows at the end (id to approved).
Figures judge(const Ledger& ledger, const WriterResult& writer,
              const std::unordered_map<std::string, std::int64_t>& rows, std::string integrity);

}  // namespace velmarin::soak
