#pragma once
// The program's one window, as the entry hands it to the shell: title, size,
// background, the embedded page, App's hooks and App's operations, and the
// texts the window shows itself (the error box when the page's renderer is
// lost, the notification of new queries).

#include "app/app.hpp"
#include "shell/window.hpp"

namespace velmarin {

// `app` must outlive the window; the options refer to it.
shell::WindowOptions windowOptions(App& app);

}  // namespace velmarin
