/*
 * A worker thread fills a ring of digests in row order while next() hands them out in the same
 * order. produced_ and consumed_, guarded by the mutex, tell each side how far the other has come,
 * and one condition variable wakes both.
 */
#include "digest_pipeline.hpp"

#include <limits>
#include <stdexcept>

namespace velmarin::decisions {

DigestPipeline::DigestPipeline(const Digest& batchDigest, const Digest& prevHash, std::int64_t firstSeq,
                               std::span<const DecidedRow> rows)
    : batchDigest_(batchDigest), prevHash_(prevHash), firstSeq_(firstSeq), rows_(rows) {
    for (const DecidedRow& row : rows_)
        if (row.id.bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("a row id of 4 GiB or more cannot be logged");
    // Started last, because a throwing constructor runs no destructor, and destroying a joinable
    // std::thread ends the program.
    thread_ = std::thread([this] { run(); });
}

DigestPipeline::~DigestPipeline() {
    {
        std::lock_guard lock(mutex_);
        // The worker looks at this only in handOver, so the join may wait for the rest of a block.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool DigestPipeline::handOver(std::size_t produced) {
    std::unique_lock lock(mutex_);
    // The ring has 8192 slots. With nothing consumed, handing over 7168 rows passes at once, but
    // 8192 waits until the first 1024 are consumed.
    produced_ = produced;
    changed_.notify_all();
    // The next block's slots are free once the caller is done with the rows
    // they held.
    changed_.wait(lock, [&] { return stopping_ || produced_ + kBlock <= consumed_ + ring_.size(); });
    return !stopping_;
}

void DigestPipeline::run() noexcept {
    try {
        EntryDigester digester;
        EntryFields fields;
        fields.batchDigest = batchDigest_;
        Digest prev = prevHash_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (i % kBlock == 0 && i != 0 && !handOver(i)) return;
            const DecidedRow& row = rows_[i];
            EntryDigests& slot = ring_[i % ring_.size()];
            digester.queryDigest(row.query, slot.query);
            fields.seq = firstSeq_ + static_cast<std::int64_t>(i);
            fields.idClass = row.id.idClass;
            fields.idBytes = row.id.bytes;
            fields.querySha256 = slot.query;
            digester.entryHash(prev, fields, slot.entry);
            prev = slot.entry;
        }
        std::lock_guard lock(mutex_);
        // Publishes the last block, which may be partial; no slots are needed after it.
        produced_ = rows_.size();
    } catch (...) {
        std::lock_guard lock(mutex_);
        // Kept for next() to rethrow, since an exception leaving this noexcept function would end
        // the program.
        failure_ = std::current_exception();
    }
    changed_.notify_all();
}

const EntryDigests& DigestPipeline::next() {
    if (taken_ == rows_.size()) throw std::out_of_range("every row's digests have been taken");
    if (taken_ == ready_) {
        std::unique_lock lock(mutex_);
        // The caller is done with every row it took before.
        consumed_ = taken_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return failure_ || produced_ > taken_; });
        if (failure_) std::rethrow_exception(failure_);
        // Rows below ready_ are read without the lock: the worker cannot reuse their slots until
        // consumed_ passes them.
        ready_ = produced_;
    }
    return ring_[taken_++ % ring_.size()];
}

}  // namespace velmarin::decisions
