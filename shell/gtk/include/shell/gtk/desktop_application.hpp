#pragma once
// The program as a desktop application: reads its command line, and, when
// it has an application id, registers as a GtkApplication on the session
// bus. The first start runs the window; a later start hands its FILE (or
// just the wish to see the window) to the first one and ends with status 0.
// Without a session bus every start runs on its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/window.hpp"

namespace velmarin::shell::gtk {

class Window;

// run() with `dialogs` (when not null) in place of the native dialogs and
// `onWindowCreated` (when set) called on the main thread once the window
// exists. `arguments` holds the program's name first; empty: no arguments.
int runDesktop(WindowOptions options, const std::vector<std::string>& arguments, Context* dialogs,
               const std::function<void(const std::shared_ptr<Window>&)>& onWindowCreated);

}  // namespace velmarin::shell::gtk
