#include "x11_display.hpp"

// Before X11, whose macros (None, Success) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace velmarin::testing {
namespace {

// The process that owns `window`, as it declared in _NET_WM_PID; 0 if none.
pid_t ownerOf(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    pid_t owner = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32) {
        owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return owner;
}

using DisplayHandle = std::unique_ptr<Display, int (*)(Display*)>;

DisplayHandle openDisplay() {
    return DisplayHandle(XOpenDisplay(nullptr), XCloseDisplay);
}

// Where the pointer is now.
std::pair<int, int> pointerOf(Display* display) {
    Window root = 0, child = 0;
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return {x, y};
}

// Moves the pointer and answers whether it arrived.
bool movePointer(Display* display, int x, int y) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    return pointerOf(display) == std::pair{x, y};
}

// The viewable top-level window of process `pid`; 0 if none.
Window toplevelOf(Display* display, pid_t pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (ownerOf(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool hasXTest(Display* display) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

// The key codes that type `name` on this keyboard: its own, after Shift's
// when the key gives it only on its second level. Empty when no key does.
std::vector<KeyCode> keyCodesOf(Display* display, const char* name) {
    const KeySym symbol = XStringToKeysym(name);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) return {};
    int perCode = 0;
    KeySym* levels = XGetKeyboardMapping(display, code, 1, &perCode);
    const bool shifted = perCode > 1 && levels[0] != symbol && levels[1] == symbol;
    XFree(levels);
    if (!shifted) return {code};
    return {XKeysymToKeycode(display, XK_Shift_L), code};
}

// Presses `keys` in order, or releases them in reverse; false when one of
// them is on no key.
bool pressKeys(Display* display, std::initializer_list<const char*> keys, bool down) {
    std::vector<KeyCode> codes;
    for (const char* key : keys) {
        const std::vector<KeyCode> more = keyCodesOf(display, key);
        if (more.empty()) return false;
        codes.insert(codes.end(), more.begin(), more.end());
    }
    if (!down) std::reverse(codes.begin(), codes.end());
    for (KeyCode code : codes) XTestFakeKeyEvent(display, code, down, CurrentTime);
    XSync(display, False);
    return true;
}

}  // namespace

void typeChord(std::initializer_list<const char*> keys) {
    DisplayHandle display = openDisplay();
    if (!display || !hasXTest(display.get()) || !pressKeys(display.get(), keys, true) ||
        !pressKeys(display.get(), keys, false)) {
        ADD_FAILURE() << "cannot type the chord";
    }
}

void turnWheelAt(int x, int y, bool up, std::initializer_list<const char*> held) {
    DisplayHandle display = openDisplay();
    if (!display || !movePointer(display.get(), x, y) || !pressKeys(display.get(), held, true)) {
        ADD_FAILURE() << "cannot turn the wheel at " << x << ", " << y;
        return;
    }
    // Buttons 4 and 5 are the wheel's notches away from and towards the user.
    const unsigned int button = up ? 4 : 5;
    XTestFakeButtonEvent(display.get(), button, True, CurrentTime);
    XTestFakeButtonEvent(display.get(), button, False, CurrentTime);
    pressKeys(display.get(), held, false);
}

bool focusWindowOf(pid_t pid) {
    DisplayHandle display = openDisplay();
    if (!display) return false;
    const Window window = toplevelOf(display.get(), pid);
    if (window == 0) return false;
    XSetInputFocus(display.get(), window, RevertToPointerRoot, CurrentTime);
    XSync(display.get(), False);
    return true;
}

void movePointerTo(int x, int y) {
    DisplayHandle display = openDisplay();
    if (!display || !movePointer(display.get(), x, y)) ADD_FAILURE() << "cannot move the pointer to " << x << ", " << y;
}

void clickAt(int x, int y) {
    DisplayHandle display = openDisplay();
    if (!display || !movePointer(display.get(), x, y)) {
        ADD_FAILURE() << "cannot move the pointer to " << x << ", " << y;
        return;
    }
    XTestFakeButtonEvent(display.get(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display.get(), 1, False, CurrentTime);
    XSync(display.get(), False);
}

DisplayHold::DisplayHold(std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    while ((display_ = XOpenDisplay(nullptr)) == nullptr && std::chrono::steady_clock::now() - start < timeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

DisplayHold::~DisplayHold() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<WindowExtent> windowSizeOf(pid_t pid) {
    DisplayHandle display = openDisplay();
    if (!display) return std::nullopt;
    const Window window = toplevelOf(display.get(), pid);
    XWindowAttributes attributes;
    if (window == 0 || !XGetWindowAttributes(display.get(), window, &attributes)) return std::nullopt;
    return WindowExtent{attributes.width, attributes.height};
}

bool resizeWindowOf(pid_t pid, WindowExtent size) {
    DisplayHandle display = openDisplay();
    if (!display) return false;
    const Window window = toplevelOf(display.get(), pid);
    if (window == 0) return false;
    XResizeWindow(display.get(), window, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    XSync(display.get(), False);
    return true;
}

bool requestWindowClose(pid_t pid) {
    DisplayHandle display = openDisplay();
    if (!display) return false;
    const Window window = toplevelOf(display.get(), pid);
    if (window == 0) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
    XFlush(display.get());
    return sent;
}

}  // namespace velmarin::testing
