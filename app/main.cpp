// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/allocator_tuning.hpp"
#include "app/app.hpp"
#include "app/window_options.hpp"
#include "shell/start_failure.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // Outlives the window: run returns only once the page's calls have
    // ended.
    App app(std::filesystem::path(shell::userStateFolder()) / "velmarin");

    // The one place the process ends: with run's status, or with a start
    // that failed, reported here.
    try {
        return shell::run(windowOptions(app), std::vector<std::string>(argv, argv + argc));
    } catch (const shell::StartFailure& failure) {
        shell::reportStartFailure(STDERR_FILENO, failure);
        return failure.status();
    }
}
