#pragma once
// How often the page's renderer may die before the window gives up: the page
// is loaded again after each death, unless this is the third within a
// minute, when something is wrong that loading again will not mend.

#include <chrono>
#include <deque>

namespace velmarin::shell::gtk {

class RendererDeaths {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kTolerated = 2;  // within kSpan; one more ends the process
    static constexpr std::chrono::seconds kSpan{60};

    // Records a death at `now`; true when the page may be loaded again.
    bool recordAndMayReload(Clock::time_point now);

private:
    std::deque<Clock::time_point> recent_;
};

}  // namespace velmarin::shell::gtk
