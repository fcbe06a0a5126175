#include "shell/gtk/arrival_notice.hpp"

namespace velmarin::shell::gtk {

ArrivalNotice::Step ArrivalNotice::arrived(std::size_t count, bool focused, Clock::time_point now) {
    if (focused || count == 0) return {};
    unseen_ += count;
    return showNowOrLater(now);
}

ArrivalNotice::Step ArrivalNotice::due(Clock::time_point now) {
    waiting_ = false;
    if (unseen_ == 0) return {};
    return showNowOrLater(now);
}

void ArrivalNotice::focused() {
    unseen_ = 0;
    waiting_ = false;
}

ArrivalNotice::Step ArrivalNotice::showNowOrLater(Clock::time_point now) {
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
