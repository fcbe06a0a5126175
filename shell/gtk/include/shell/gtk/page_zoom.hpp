#pragma once
// Zooming the page, for a user who needs it larger or smaller: Ctrl with
// plus, minus or 0 on the keyboard, and Ctrl with the mouse wheel, step the
// web view's zoom level through kZoomSteps. The level is kept in the user's
// settings folder and taken up again at the next start.

#include <filesystem>

using WebKitWebView = struct _WebKitWebView;

namespace velmarin::shell::gtk {

// Gives `view` the level kept in `levelFile` (zoomLevelFile) and zooms it
// by the keys pressed in it and the wheel turned over it, keeping each new
// level in `levelFile`. Lasts as long as the view.
void attachPageZoom(WebKitWebView* view, std::filesystem::path levelFile);

}  // namespace velmarin::shell::gtk
