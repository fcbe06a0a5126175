#pragma once
// When the desktop asks for the user's attention for new items the
// application told of (Context::newArrivals): only while the window is not
// focused, and with one notice at most a minute. Items that arrive within
// the minute are told when it is up, in the same notice, whose count then
// covers every item that arrived since the window was last focused. Plain
// logic with the time handed in; the desktop context carries out its steps.

#include <chrono>
#include <cstddef>
#include <optional>

namespace velmarin::shell::gtk {

class ArrivalNotice {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kInterval{60};

    struct Step {
        std::optional<std::size_t> show;          // show (or replace) the notice for this many new items
        std::optional<Clock::time_point> wakeAt;  // call due() then
        bool operator==(const Step&) const = default;
    };

    // `count` new items arrived, while the window is focused or not.
    Step arrived(std::size_t count, bool focused, Clock::time_point now);
    // The time a step asked to be woken at has come.
    Step due(Clock::time_point now);
    // The window has the focus: what was new has been seen.
    void focused();

private:
    Step showNowOrLater(Clock::time_point now);

    std::size_t unseen_ = 0;  // items arrived since the window was last focused
    std::optional<Clock::time_point> lastShown_;
    bool waiting_ = false;  // a wake-up is asked for
};

}  // namespace velmarin::shell::gtk
