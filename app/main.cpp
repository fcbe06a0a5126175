// The entry: creates the one App and hands the window to the shell until it
// closes.

#include <cstdlib>
#include <unistd.h>

#include "app/allocator_tuning.hpp"
#include "app/app.hpp"
#include "app/window_options.hpp"
#include "shell/window.hpp"

int main() {
    using namespace velmarin;

    keepFreedMemoryForReuse();

    // Outlives the window: run returns only once the page's calls have
    // ended.
    App app;

    const shell::RunResult result = shell::run(windowOptions(app));
    if (!result.ok) shell::reportStartFailure(STDERR_FILENO, result.error);
    return EXIT_SUCCESS;
}
