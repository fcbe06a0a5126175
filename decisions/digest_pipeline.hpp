#pragma once
// The digests of a batch's entries, each query's and each entry's chained
// hash, computed on a thread of their own a block ahead of the caller, who
// inserts the entries already digested. The chain is sequential, but its
// hashing and SQLite's inserts then take the time of the longer of the two
// rather than of both: for a bulk action of a million rows, seconds.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <span>
#include <thread>

#include "decisions/chain.hpp"
#include "decisions/entry.hpp"

namespace velmarin::decisions {

struct EntryDigests {
    Digest query{};
    Digest entry{};
};

class DigestPipeline {
public:
    // Starts digesting rows, entry seqs from firstSeq on, chained from
    // prevHash, in a batch whose digest is batchDigest. rows must outlive
    // the object. Throws std::length_error for a row id too long to log,
    // before anything is started.
    DigestPipeline(const Digest& batchDigest, const Digest& prevHash, std::int64_t firstSeq,
                   std::span<const DecidedRow> rows);
    // Stops the thread, whether or not every digest was taken.
    ~DigestPipeline();
    DigestPipeline(const DigestPipeline&) = delete;
    DigestPipeline& operator=(const DigestPipeline&) = delete;

    // The digests of the next row, in order, waiting for them. The reference
    // is valid until the next call. Throws what the digesting threw.
    const EntryDigests& next();

private:
    // Rows digested ahead of the caller at most: half a megabyte of digests.
    static constexpr std::size_t kAhead = 8192;

    void run() noexcept;

    Digest batchDigest_;
    Digest prevHash_;
    std::int64_t firstSeq_;
    std::span<const DecidedRow> rows_;
    std::array<EntryDigests, kAhead> ring_{};
    // Rows digested, and rows the caller is done with; each written by one
    // side and waited on by the other.
    std::atomic<std::size_t> produced_{0};
    std::atomic<std::size_t> consumed_{0};
    std::atomic<bool> stopping_{false};
    std::exception_ptr failure_;
    std::size_t taken_ = 0;
    std::thread thread_;
};

}  // namespace velmarin::decisions
