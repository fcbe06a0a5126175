// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/allocator_tuning.hpp"
#include "app/app.hpp"
#include "app/window_options.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // Alive until the process ends: calls still running when the window has
    // closed keep using it.
    App app(std::filesystem::path(shell::userStateFolder()) / "velmarin");

    const shell::RunResult result = shell::run(windowOptions(app), std::vector<std::string>(argv, argv + argc));
    if (!result.ok) shell::reportStartFailure(STDERR_FILENO, result.error);

    // Calls still running on their own threads are not waited for: the
    // process ends here, before App and the libraries are torn down under
    // them.
    std::fflush(nullptr);
    std::_Exit(result.exitStatus);
}
