#pragma once
// The window shell's portable face: one window whose whole content is the
// page, served from the shell's own origin, with the bound operations
// callable from it. A platform backend (shell/gtk/ on Linux) implements run().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // The desktop application: its id (the desktop entry's name without
    // ".desktop"), under which a second start of the program hands its file
    // to the first one and exits; empty: every start runs on its own. The
    // program's name and version answer --version.
    std::string applicationId;
    std::string programName;
    std::string version;
    // Main thread. The process was asked to open `path` (its command line or
    // a later start); when the page has already loaded, it is loaded again
    // afterwards, as after a page reload.
    std::function<void(const std::string& path)> onOpenFile;
    // Main thread: the page's renderer died and the page is loaded again.
    std::function<void()> onPageRestored;
    // The title of the desktop notification that count new queries wait
    // while the window is not focused; empty: no notification is sent, the
    // window's urgency hint alone tells of them.
    std::function<std::string(std::size_t count)> newQueriesTitle;
};

struct RunResult {
    bool ok = false;
    std::string error;
    // What the process ends with when ok: 0, or 2 for a command line that
    // could not be read (the reason is on standard error).
    int exitStatus = 0;
};

// Reads the command line `arguments` (the program's own name first): the
// options --help and --version, and one FILE to open. Then blocks on the
// main thread for the life of the window. Returns success once the window
// has closed and onShutdown has returned, once --help or --version has been
// answered, or once a running instance of the application was handed the
// start; a failure when the shell could not start at all. A page tree
// without index.html, or a web view that cannot be created, ends the
// process with status 1. When the page's renderer dies after the window was
// shown, the page is loaded again; the third such death within a minute
// ends the process with status 255 after an error box.
RunResult run(WindowOptions options, const std::vector<std::string>& arguments);

// The user's folder for state that outlives a run ($XDG_STATE_HOME, by
// default ~/.local/state).
std::string userStateFolder();

// How the entry reports a start that failed: "Error: " and the failure's text
// on one line of standard error, written in one piece.
std::string startFailureLine(std::string_view error);

// Writes startFailureLine(error) to the file descriptor in a single write.
void reportStartFailure(int fd, std::string_view error);

}  // namespace velmarin::shell
