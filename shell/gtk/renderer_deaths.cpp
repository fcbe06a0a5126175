#include "shell/gtk/renderer_deaths.hpp"

namespace velmarin::shell::gtk {

bool RendererDeaths::recordAndMayReload(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= kSpan) recent_.pop_front();
    recent_.push_back(now);
    return static_cast<int>(recent_.size()) <= kTolerated;
}

}  // namespace velmarin::shell::gtk
