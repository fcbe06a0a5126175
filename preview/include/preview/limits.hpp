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
    // A copy of a rollback-journal target reads its file this many bytes at
    // a time, each piece under a read lock of its own, which keeps the
    // target's writers from committing while it is held; between two
    // pieces they may commit, and the copy is then read again.
    std::int64_t copyPieceBytes = std::int64_t{4} << 20;
    // How many such passes a copy makes before it reads the whole file
    // under one read lock, when writers commit during every one of them.
    int copyPassesInPieces = 4;
    // How long that one lock should last at most: when the last pass's
    // rate says the whole file is read within this, the copy takes it at
    // once rather than trying more passes. A writer waiting with SQLite's
    // busy timeout tries again 1, 3, 8, 18, 33 and 53 ms after it was
    // first kept out, so a lock of 30 ms keeps it less than 50 ms.
    std::chrono::milliseconds longestCopyHold{30};
};

}  // namespace velmarin::preview
