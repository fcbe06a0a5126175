#pragma once
// The window shell's portable face: one window whose whole content is the
// page, served from the shell's own origin, with the bound operations
// callable from it. A platform backend (shell/gtk/ on Linux) implements run().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/bindings.hpp"
#include "shell/context.hpp"
#include "shell/file_tree.hpp"
#include "shell/start_failure.hpp"

namespace velmarin::shell {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The words on the dialogs' buttons, with GTK's mnemonic underscore
// ("_Aç"): the open-file dialog's accept, the save-file dialog's accept,
// both dialogs' cancel, and the message box's one button. An empty one is
// GTK's own word for it, in the user's locale.
struct DialogButtons {
    std::string open;
    std::string save;
    std::string cancel;
    std::string ok;
};

// What the window itself may show the user, in the application's language.
struct WindowTexts {
    // The error box shown when the page's renderer could not be kept.
    std::string rendererLostTitle;
    std::string rendererLostMessage;
    // The title of the desktop notification of `count` new items (see
    // Context::newArrivals); empty: no notification is sent, the window's
    // urgency hint alone tells of them.
    std::function<std::string(std::size_t count)> newArrivals;
    DialogButtons dialogButtons;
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
    // Main thread, before onOpenFile: the command line named `path` as the
    // target database of the file it opens (--target).
    std::function<void(const std::string& path)> onTarget;
    // Main thread: the page's renderer died and the page is loaded again.
    std::function<void()> onPageRestored;
    WindowTexts texts;
};

// Reads the command line `arguments` (the program's own name first): the
// options --help and --version, and one FILE to open. Then blocks on the
// main thread for the life of the window. Returns the status the process
// ends with:
//  0   once the window has closed and onShutdown has returned, once --help
//      or --version has been answered, or once a running instance of the
//      application was handed the start;
//  2   for a command line that could not be read (the reason is on
//      standard error);
//  255 when the page's renderer could not be kept: after a death once the
//      window was shown the page is loaded again, but a death before that,
//      or the third within a minute, shows an error box; the window then
//      ends and its running calls are waited for, without onShutdown.
// Throws StartFailure when the shell could not start: status 0 without a
// display, 1 for a page tree without index.html or a web view whose data
// folder cannot be made.
int run(WindowOptions options, const std::vector<std::string>& arguments);

// The user's folder for state that outlives a run ($XDG_STATE_HOME, by
// default ~/.local/state).
std::string userStateFolder();

}  // namespace velmarin::shell
