#pragma once
// The digests of a batch's entries, each query's and each entry's chained
// hash, computed on a thread of their own ahead of the caller, who inserts
// the entries already digested. The chain is sequential, but its hashing
// and SQLite's inserts then take the time of the longer of the two rather
// than of both: for a bulk action of a million rows, seconds. The two sides
// meet once per block of rows, and wait for each other asleep, never
// spinning: on a busy machine a spinning side would take the core the
// other needs.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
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
    // Rows handed over at once, and blocks digested ahead of the caller at
    // most: half a megabyte of digests.
    static constexpr std::size_t kBlock = 1024;
    static constexpr std::size_t kBlocks = 8;

    void run() noexcept;
    // Publishes the rows digested so far; answers false when told to stop.
    bool handOver(std::size_t produced);

    Digest batchDigest_;
    Digest prevHash_;
    std::int64_t firstSeq_;
    std::span<const DecidedRow> rows_;
    std::array<EntryDigests, kBlock * kBlocks> ring_{};

    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_: rows digested, rows the caller is done with, whether to
    // stop, and what the digesting threw.
    std::size_t produced_ = 0;
    std::size_t consumed_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;

    // The caller's own: rows taken, and rows known to be digested.
    std::size_t taken_ = 0;
    std::size_t ready_ = 0;
    std::thread thread_;
};

}  // namespace velmarin::decisions
