// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <filesystem>
#include <string>
#include <vector>

#include "app/allocator_tuning.hpp"
#include "app/app.hpp"
#include "app/exit_status.hpp"
#include "app/window_options.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // The one place the process ends: with run's status, or with whatever
    // failure left it, reported there.
    return exitStatusOf([&] {
        // Outlives the window: run returns, or throws, only once the page's
        // calls have ended.
        App app(std::filesystem::path(shell::userStateFolder()) / "velmarin");
        return shell::run(windowOptions(app), std::vector<std::string>(argv, argv + argc));
    });
}
