#pragma once
// Where the window goes when it is first shown: its outer size (frame and
// title bar included) is the size asked for, and it is centred in the work
// area of its monitor.

namespace velmarin::shell::gtk {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame the window manager draws around the client area, in logical
// pixels; all zero when it draws none (or the window draws its own).
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct Placement {
    int x = 0, y = 0;                       // outer top-left
    int clientWidth = 0, clientHeight = 0;  // what is left inside the frame
    friend bool operator==(const Placement&, const Placement&) = default;
};

// left = work-left + work-width / 2 - outer-width / 2, and the same for the
// top, each half rounded toward zero. The client size is the outer size less
// the frame, never below one pixel.
Placement centredPlacement(const Rect& workArea, int outerWidth, int outerHeight, const FrameExtents& frame);

}  // namespace velmarin::shell::gtk
