#pragma once
// Interrupt and termination requests (SIGINT, SIGTERM, SIGHUP) while the
// window runs: each writes an empty line and "Ctrl+C detected. Shutting
// down..." to standard error and asks the window to close. The signals are
// taken through the main loop, so the close runs on the main thread.

#include <functional>
#include <string_view>
#include <vector>

namespace velmarin::shell::gtk {

// What an interrupt writes to standard error, in one piece.
inline constexpr std::string_view kInterruptNotice = "\nCtrl+C detected. Shutting down...\n";

class InterruptSignals {
public:
    explicit InterruptSignals(std::function<void()> close);
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

private:
    std::function<void()> close_;
    std::vector<unsigned> sources_;
};

}  // namespace velmarin::shell::gtk
