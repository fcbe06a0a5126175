#pragma once
// The screen as the eye sees it: pixels of an area of the (virtual)
// display, read with XGetImage on a connection of its own, so that they can
// be polled from any thread while the window's own thread paints.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct _XDisplay;

namespace velmarin::bench {

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Pixels {
    ScreenArea area;
    std::vector<std::uint32_t> values;  // row by row, 0x00RRGGBB
};

class Screen {
public:
    // Opens the display DISPLAY names; throws std::runtime_error when it cannot.
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    Pixels read(const ScreenArea& area);
    // Moves the pointer to the screen's corner, outside any window, so that
    // no row is painted as hovered.
    void movePointerAway();

    // Reads `area` every 10 ms from `since` until it shows `wanted`
    // (see looksLike); answers the seconds from `since` to the first read
    // that did, or nothing when `timeout` passed first.
    std::optional<double> waitUntilShown(const Pixels& wanted, std::chrono::steady_clock::time_point since,
                                         std::chrono::seconds timeout);

    // Reads `area` until it no longer shows `wanted` (a window closed just
    // before has gone); false when it still did after `timeout`.
    bool waitUntilGone(const Pixels& wanted, std::chrono::seconds timeout);

private:
    _XDisplay* display_ = nullptr;
};

// The part of `pixels` inside `area` (which must lie within them).
Pixels cropped(const Pixels& pixels, const ScreenArea& area);

// Whether `seen` shows what `wanted` shows: at least 99 % of its pixels of
// nearly the same colour, leaving room for a caret or text edges painted a
// step apart but not for another row's text, a placeholder or a spinner.
bool looksLike(const Pixels& seen, const Pixels& wanted);

// Whether `pixels` holds something to recognise (text: at least 2 % of its
// pixels not of its most common colour) and differs from `before`, what
// the same area showed before: a reference that could not tell a row from
// an empty screen would measure nothing.
bool recognisable(const Pixels& pixels, const Pixels& before);

}  // namespace velmarin::bench
