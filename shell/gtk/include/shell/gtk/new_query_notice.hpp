#pragma once
// When to tell the user of new pending queries: the pending listing gained
// rows while the window was not focused. One notice at most a minute; rows
// that arrive within the minute are told when it is up, in the same notice,
// whose count then covers every row gained since the window was last
// focused. Plain logic with the time handed in; the desktop context carries
// out its steps.

#include <chrono>
#include <cstddef>
#include <optional>

namespace velmarin::shell::gtk {

class NewQueryNotice {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kInterval{60};

    struct Step {
        std::optional<std::size_t> show;          // show (or replace) the notice for this many new queries
        std::optional<Clock::time_point> wakeAt;  // call due() then
        bool operator==(const Step&) const = default;
    };

    // A pending listing of `count` rows, seen while the window is focused or
    // not. The first listing of a file only sets the count to compare with.
    Step listed(std::size_t count, bool focused, Clock::time_point now);
    // The time a step asked to be woken at has come.
    Step due(Clock::time_point now);
    // The window has the focus: what was new has been seen.
    void focused();
    // Another file was connected: its first listing sets the count afresh.
    void forgetCount();

private:
    Step showNowOrLater(Clock::time_point now);

    std::optional<std::size_t> lastCount_;
    std::size_t unseen_ = 0;  // rows gained since the window was last focused
    std::optional<Clock::time_point> lastShown_;
    bool waiting_ = false;  // a wake-up is asked for
};

}  // namespace velmarin::shell::gtk
