#pragma once
// Test harnesses and benchmarks only: runs the shell's window with stand-in
// dialogs and hands them a controller that drives it. The shipped program
// never links this library.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/window.hpp"

namespace velmarin::shell::gtk {
class Window;
}

namespace velmarin::shell::gtk::testing {

// Where the window is, in the screen's logical pixels.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;                  // outer frame
    int clientWidth = 0, clientHeight = 0;                    // inside the frame
    int workX = 0, workY = 0, workWidth = 0, workHeight = 0;  // the monitor's work area
    bool visible = false;
    bool maximized = false, minimized = false, fullscreen = false;
    bool active = false;  // has the keyboard focus
    bool urgent = false;  // asks for the user's attention (its urgency hint)
    std::string title;
};

// What a script run through the controller gave: the JSON text of its value
// when ok, the failure text otherwise.
struct ScriptResult {
    bool ok = false;
    std::string value;
};

// A handle on the running window. Every method may be called from any thread
// but the main one; each blocks until the main thread has done the work, and
// gives up once the window has gone.
class Controller {
public:
    explicit Controller(std::shared_ptr<gtk::Window> window);

    // Runs `body` in the page as the body of an async function and waits for
    // the value it returns (awaiting a returned promise).
    ScriptResult evaluate(const std::string& body);
    // Waits until `count` navigations of the page have completed (the first
    // load counts as one); false when the time ran out.
    bool waitForLoads(int count, std::chrono::milliseconds timeout);
    int completedLoads();
    WindowGeometry geometry();
    // Loads a document of any origin into the web view, as a foreign page
    // would be.
    void loadHtml(const std::string& html, const std::string& baseUri);
    // Delivers a key press and release to the window as the keyboard would.
    void pressKey(unsigned keyval, unsigned modifiers);
    // Asks the window to close, as its close button does.
    void close();

private:
    // Shared with the work queued for the main thread, which may outlive the
    // window's loop.
    std::shared_ptr<gtk::Window> window_;
};

// run() with the command line `arguments` (empty: none), with `dialogs` (when
// not null) in place of the native dialogs and `onWindowCreated` given the
// controller once the window exists. The hook is called on the main thread
// and must not block it.
int runWithController(WindowOptions options, Context* dialogs, const std::function<void(Controller&)>& onWindowCreated,
                      const std::vector<std::string>& arguments = {});

}  // namespace velmarin::shell::gtk::testing
