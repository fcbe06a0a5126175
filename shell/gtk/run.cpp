#include <glib.h>

#include "shell/gtk/desktop_application.hpp"
#include "shell/window.hpp"

namespace velmarin::shell {

int run(WindowOptions options, const std::vector<std::string>& arguments) {
    return gtk::runDesktop(std::move(options), arguments, nullptr, {});
}

std::string userStateFolder() {
    return g_get_user_state_dir();
}

}  // namespace velmarin::shell
