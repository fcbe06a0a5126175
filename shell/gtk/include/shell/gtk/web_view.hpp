#pragma once
// The web view that shows the page, with this program's settings: developer
// tools off, no context menu, the shell's scheme served from the page server,
// its data kept in a folder of the program's own.

#include <memory>
#include <string>

#include "shell/page_server.hpp"
#include "shell/window.hpp"

#include <gdk/gdk.h>

using WebKitWebView = struct _WebKitWebView;
using WebKitUserContentManager = struct _WebKitUserContentManager;

namespace velmarin::shell::gtk {

// `<userDataFolder>/<file name of executablePath>`, the extension included.
std::string webViewDataFolder(const std::string& userDataFolder, const std::string& executablePath);

// The web view's default background: the colour's red, green and blue, fully
// opaque for any alpha but 0 (which stays transparent).
GdkRGBA webViewBackground(const Rgba& background);

// The running program's own file, from the kernel's record of it.
std::string executablePath();

// A new web view (a floating widget reference) using `messages` for the
// page's message handlers, its data in `dataFolder`.
WebKitWebView* createWebView(const std::string& dataFolder, const Rgba& background,
                             std::shared_ptr<const PageServer> server, WebKitUserContentManager* messages);

}  // namespace velmarin::shell::gtk
