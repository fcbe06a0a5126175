// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/allocator_tuning.hpp"
#include "app/app.hpp"
#include "app/window_options.hpp"
#include "shell/window.hpp"

int main() {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // Alive until the process ends: calls still running when the window has
    // closed keep using it.
    App app;

    const shell::RunResult result = shell::run(windowOptions(app));
    if (!result.ok) shell::reportStartFailure(STDERR_FILENO, result.error);

    // Calls still running on their own threads are not waited for: the
    // process ends here, before App and the libraries are torn down under
    // them.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}
