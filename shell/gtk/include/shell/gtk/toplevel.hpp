#pragma once
// The shell's one top-level window: created hidden with its title, icon and
// background, and shown once, centred in its monitor's work area with the
// outer size asked for.

#include <string>
#include <string_view>

#include "shell/gtk/window_placement.hpp"
#include "shell/window.hpp"

using GtkWidget = struct _GtkWidget;
using GtkWindow = struct _GtkWindow;

namespace velmarin::shell::gtk {

// A hidden, realized window holding `content`, which fills it and takes the
// keyboard focus whenever the window gains it. `iconPng` may be empty.
GtkWidget* createToplevel(const std::string& title, const Rgba& background, std::string_view iconPng,
                          GtkWidget* content);

// Places the window (outer size and centre, see centredPlacement) and shows
// it in its normal state.
void showCentred(GtkWindow* window, int outerWidth, int outerHeight);

// The frame the window manager has announced for the window, none when it
// has not (no window manager, or not on X11).
FrameExtents announcedFrameExtents(GtkWindow* window);

// The work area of the monitor the window is on (or of the primary one).
Rect workAreaOf(GtkWindow* window);

}  // namespace velmarin::shell::gtk
