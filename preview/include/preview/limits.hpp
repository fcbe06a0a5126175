#pragma once
// How far a preview may go: the largest copy of a target, how long one
// statement may run, how much of what it did is kept.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace velmarin::preview {

// The largest target a copy is made of: 2 GiB, or a quarter of the
// machine's memory when that is less.
std::int64_t largestCopyForThisMachine();

struct Limits {
    std::int64_t largestCopy = largestCopyForThisMachine();
    std::chrono::milliseconds statementTime{2000};
    std::size_t sampleRows = 5;          // per table and statement
    std::int64_t returnedRows = 10'000;  // rows of a query counted before it is stopped
    std::size_t firstReturnedRows = 5;   // rows of a query kept
    std::size_t longestValue = 200;      // bytes of a value's text kept
    // Pages the copy takes from the target at a time; between two pieces
    // the target is free for its writers.
    int pagesPerCopyStep = 64;
};

}  // namespace velmarin::preview
