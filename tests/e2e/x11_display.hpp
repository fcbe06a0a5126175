#pragma once
// The test's display as an X client sees it: whether it takes connections;
// its pointer, moved and clicked as the mouse would through the XTEST
// extension; and the top-level windows of other processes, reached as a
// window manager would reach them.

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <optional>

struct _XDisplay;

namespace velmarin::testing {

// A connection to the display named by DISPLAY, held while the object
// lives. The virtual display resets itself whenever its last client leaves,
// and a client that connects meanwhile is turned away; holding a connection
// keeps it from resetting under a window the test is starting.
class DisplayHold {
public:
    // Connects, trying again until `timeout` has passed.
    explicit DisplayHold(std::chrono::milliseconds timeout);
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

    bool held() const { return display_ != nullptr; }
    // How long connecting took.
    std::chrono::milliseconds waited() const { return waited_; }

private:
    _XDisplay* display_ = nullptr;
    std::chrono::milliseconds waited_{0};
};

// Moves the pointer to `x`, `y` on the screen; and clicks its first button
// there. Both fail the test when the display cannot do it.
void movePointerTo(int x, int y);
void clickAt(int x, int y);

// Types one chord on the display's keyboard through the XTEST extension:
// `keys` are X key names ("Control_L", "plus", "Return"), pressed in order
// and released in reverse. A key that this keyboard gives only with Shift
// gets Shift too. Fails the test when the display cannot do it.
void typeChord(std::initializer_list<const char*> keys);

// Turns the mouse wheel one notch, away from the user when `up`, with the
// pointer at `x`, `y` and the keys `held` (X key names) held down.
void turnWheelAt(int x, int y, bool up, std::initializer_list<const char*> held);

// Gives the keyboard focus to the top-level window of process `pid`, as a
// window manager does when the window is clicked. False when the process
// has no such window.
bool focusWindowOf(pid_t pid);

// The size of the top-level window of process `pid`, as the display has
// it; none when the process has no such window.
struct WindowExtent {
    int width = 0, height = 0;
    friend bool operator==(const WindowExtent&, const WindowExtent&) = default;
};
std::optional<WindowExtent> windowSizeOf(pid_t pid);

// Resizes the top-level window of process `pid`, as a user dragging its
// edge through a window manager would. False when the process has no such
// window.
bool resizeWindowOf(pid_t pid, WindowExtent size);

// Asks the top-level window of process `pid` to close, as a window
// manager's close button does (the WM_DELETE_WINDOW protocol). False when
// the process has no such window.
bool requestWindowClose(pid_t pid);

}  // namespace velmarin::testing
