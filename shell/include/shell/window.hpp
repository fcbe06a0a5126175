#pragma once
// The window shell's portable face: one window whose whole content is the
// page, served from the shell's own origin, with the bound operations
// callable from it. A platform backend (shell/gtk/ on Linux) implements run().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/bindings.hpp"
#include "shell/context.hpp"
#include "shell/file_tree.hpp"

namespace velmarin::shell {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct WindowOptions {
    std::string title;
    int width = 0;  // outer size in logical pixels, frame included
    int height = 0;
    Rgba background;
    std::shared_ptr<const FileTree> pageFiles;
    // Called on a thread of their own before the page's first call is served,
    // and on the main thread once the window has closed.
    std::function<void(Context&)> onStartup, onShutdown;
    Bindings bindings;
};

struct RunResult {
    bool ok = false;
    std::string error;
};

// Blocks on the main thread for the life of the window. Returns success once
// the window has closed and onShutdown has returned, or a failure when the
// shell could not start at all. A page tree without index.html, or a web view
// that cannot be created, ends the process with status 1; a crashed web
// process ends it with status 255 after an error box.
RunResult run(WindowOptions options);

// How the entry reports a start that failed: "Error: " and the failure's text
// on one line of standard error, written in one piece.
std::string startFailureLine(std::string_view error);

// Writes startFailureLine(error) to the file descriptor in a single write.
void reportStartFailure(int fd, std::string_view error);

}  // namespace velmarin::shell
