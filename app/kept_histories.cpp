#include "app/kept_histories.hpp"

#include <algorithm>

#include "review/rows/content_tag.hpp"

namespace velmarin {

KeptHistories::KeptHistories(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

std::string KeptHistories::keep(Seqs seqs) {
    auto kept = std::make_shared<const Seqs>(std::move(seqs));
    std::lock_guard lock(mutex_);
    // The listings are numbered; the number spread over 64 bits by an odd
    // factor (2^64 / golden ratio) keeps different numbers different, and
    // makes a tag that does not look like a count.
    std::string tag = tagOfHash(++made_ * 0x9E3779B97F4A7C15ULL);
    if (kept_.size() == capacity_) kept_.erase(kept_.begin());
    kept_.push_back({tag, std::move(kept)});
    return tag;
}

std::shared_ptr<const KeptHistories::Seqs> KeptHistories::find(const std::string& tag) const {
    std::lock_guard lock(mutex_);
    for (const Kept& each : kept_)
        if (each.tag == tag) return each.seqs;
    return nullptr;
}

}  // namespace velmarin
