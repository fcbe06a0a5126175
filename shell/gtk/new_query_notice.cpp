#include "shell/gtk/new_query_notice.hpp"

namespace velmarin::shell::gtk {

NewQueryNotice::Step NewQueryNotice::listed(std::size_t count, bool focused, Clock::time_point now) {
    const std::optional<std::size_t> previous = lastCount_;
    lastCount_ = count;
    if (!previous || focused || count <= *previous) return {};
    unseen_ += count - *previous;
    return showNowOrLater(now);
}

NewQueryNotice::Step NewQueryNotice::due(Clock::time_point now) {
    waiting_ = false;
    if (unseen_ == 0) return {};
    return showNowOrLater(now);
}

void NewQueryNotice::focused() {
    unseen_ = 0;
    waiting_ = false;
}

void NewQueryNotice::forgetCount() {
    lastCount_.reset();
}

NewQueryNotice::Step NewQueryNotice::showNowOrLater(Clock::time_point now) {
    if (!lastShown_ || now - *lastShown_ >= kInterval) {
        lastShown_ = now;
        waiting_ = false;
        return {unseen_, std::nullopt};
    }
    if (waiting_) return {};
    waiting_ = true;
    return {std::nullopt, *lastShown_ + kInterval};
}

}  // namespace velmarin::shell::gtk
