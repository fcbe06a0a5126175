#include "digest_pipeline.hpp"

#include <limits>
#include <stdexcept>

namespace velmarin::decisions {
namespace {

// Marks failure in produced_: more rows than any batch has.
constexpr std::size_t kFailed = std::numeric_limits<std::size_t>::max();

}  // namespace

DigestPipeline::DigestPipeline(const Digest& batchDigest, const Digest& prevHash, std::int64_t firstSeq,
                               std::span<const DecidedRow> rows)
    : batchDigest_(batchDigest), prevHash_(prevHash), firstSeq_(firstSeq), rows_(rows) {
    for (const DecidedRow& row : rows_)
        if (row.id.bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("a row id of 4 GiB or more cannot be logged");
    thread_ = std::thread([this] { run(); });
}

DigestPipeline::~DigestPipeline() {
    stopping_.store(true, std::memory_order_release);
    // A new value wakes a wait for room; with every row's room the thread
    // waits no more, and sees it is to stop.
    consumed_.store(rows_.size(), std::memory_order_release);
    consumed_.notify_one();
    thread_.join();
}

void DigestPipeline::run() noexcept {
    try {
        EntryDigester digester;
        EntryFields fields;
        fields.batchDigest = batchDigest_;
        Digest prev = prevHash_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // Waits while the slot still holds digests the caller has not
            // taken.
            for (std::size_t done = consumed_.load(std::memory_order_acquire); i >= done + kAhead;
                 done = consumed_.load(std::memory_order_acquire)) {
                if (stopping_.load(std::memory_order_acquire)) return;
                consumed_.wait(done, std::memory_order_acquire);
            }
            if (stopping_.load(std::memory_order_relaxed)) return;
            const DecidedRow& row = rows_[i];
            EntryDigests& slot = ring_[i % kAhead];
            digester.queryDigest(row.query, slot.query);
            fields.seq = firstSeq_ + static_cast<std::int64_t>(i);
            fields.idClass = row.id.idClass;
            fields.idBytes = row.id.bytes;
            fields.querySha256 = slot.query;
            digester.entryHash(prev, fields, slot.entry);
            prev = slot.entry;
            produced_.store(i + 1, std::memory_order_release);
            produced_.notify_one();
        }
    } catch (...) {
        failure_ = std::current_exception();
        produced_.store(kFailed, std::memory_order_release);
        produced_.notify_one();
    }
}

const EntryDigests& DigestPipeline::next() {
    if (taken_ == rows_.size()) throw std::out_of_range("every row's digests have been taken");
    // The caller is done with the digests it took before.
    consumed_.store(taken_, std::memory_order_release);
    consumed_.notify_one();
    std::size_t ready = produced_.load(std::memory_order_acquire);
    while (ready <= taken_) {
        produced_.wait(ready, std::memory_order_acquire);
        ready = produced_.load(std::memory_order_acquire);
    }
    if (ready == kFailed) std::rethrow_exception(failure_);
    return ring_[taken_++ % kAhead];
}

}  // namespace velmarin::decisions
