#include "app/shown_previews.hpp"

namespace velmarin {

std::int64_t ShownPreviews::keep(EffectShown shown) {
    std::lock_guard lock(mutex_);
    kept_.emplace_back(++last_, std::move(shown));
    if (kept_.size() > kKept) kept_.pop_front();
    return last_;
}

std::optional<EffectShown> ShownPreviews::find(std::int64_t number) const {
    std::lock_guard lock(mutex_);
    // Numbers rise from the front, so the one asked for is at a known place.
    if (kept_.empty() || number < kept_.front().first || number > kept_.back().first) return std::nullopt;
    return kept_[static_cast<std::size_t>(number - kept_.front().first)].second;
}

}  // namespace velmarin
