#include "app/short_effect_memo.hpp"

#include <utility>

namespace velmarin {

std::optional<ShortEffectMemo::Found> ShortEffectMemo::find(const std::string& target,
                                                            const preview::TargetState& state, std::string_view text) {
    if (target != target_ || state != state_) return std::nullopt;
    const auto found = byText_.find(text);
    if (found == byText_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, found->second);
    return Found{found->second->shortForm, found->second->shown};
}

void ShortEffectMemo::keep(const std::string& target, const preview::TargetState& state, std::string text,
                           std::string shortForm, std::int64_t shown) {
    if (target != target_ || state != state_) {
        byText_.clear();
        entries_.clear();
        textBytes_ = 0;
        target_ = target;
        state_ = state;
    }
    if (text.size() > mostTextBytes_ || mostTexts_ == 0) return;
    if (const auto found = byText_.find(text); found != byText_.end()) {
        found->second->shortForm = std::move(shortForm);
        found->second->shown = shown;
        entries_.splice(entries_.begin(), entries_, found->second);
        return;
    }
    while (!entries_.empty() && (entries_.size() >= mostTexts_ || textBytes_ + text.size() > mostTextBytes_))
        forgetOldest();
    textBytes_ += text.size();
    entries_.push_front({std::move(text), std::move(shortForm), shown});
    byText_.emplace(entries_.front().text, entries_.begin());
}

void ShortEffectMemo::forgetOldest() {
    const Entry& oldest = entries_.back();
    byText_.erase(oldest.text);
    textBytes_ -= oldest.text.size();
    entries_.pop_back();
}

}  // namespace velmarin
