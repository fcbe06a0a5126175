// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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

// The user's home folder, where the SSH keys that sign the log's
// checkpoints are looked for: HOME, or the user's entry in the system's
// accounts.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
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
        const std::filesystem::path stateFolder = std::filesystem::path(shell::userStateFolder()) / "velmarin";
        App app(stateFolder, decisionLogPath(), sqlite::kBusyTimeout,
                LogCheckpoints(stateFolder / "checkpoints", homeFolder()));
        return shell::run(windowOptions(app), std::vector<std::string>(argv, argv + argc));
    });
}
