// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "decisions/decision_log.hpp"
#include "desktop/allocator_tuning.hpp"
#include "desktop/exit_status.hpp"
#include "desktop/window_options.hpp"
#include "log/log.hpp"
#include "shell/window.hpp"

namespace {

// The reviewer's decision log, $XDG_DATA_HOME/velmarin/decisions.sqlite; ""
// when its folder cannot be made, and then every decision is refused.
std::string decisionLogPath() {
    try {
        return velmarin::decisions::defaultLogPath();
    } catch (const velmarin::decisions::LogError& error) {
        velmarin::log::print(std::string("Decision log error: ") + error.what());
        return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // The one place the process ends: with run's status, or with whatever
    // failure left it, reported there.
    return exitStatusOf([&] {
        // Outlives the window: run returns, or throws, only once the page's
        // calls have ended.
        App app(std::filesystem::path(shell::userStateFolder()) / "velmarin", decisionLogPath());
        return shell::run(windowOptions(app), std::vector<std::string>(argv, argv + argc));
    });
}
