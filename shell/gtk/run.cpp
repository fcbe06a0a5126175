#include "shell/gtk/window.hpp"
#include "shell/window.hpp"

namespace velmarin::shell {

RunResult run(WindowOptions options) {
    RunResult failure;
    const std::shared_ptr<gtk::Window> window = gtk::Window::start(std::move(options), nullptr, failure);
    if (!window) return failure;
    window->runUntilClosed();
    return {true, {}};
}

}  // namespace velmarin::shell
