#include "session_bus.hpp"

#include <csignal>
#include <memory>

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace velmarin::testing {

SessionBus::~SessionBus() {
    stop();
}

void SessionBus::start() {
    GError* error = nullptr;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_unsetenv(launcher, "DISPLAY");
    g_subprocess_launcher_unsetenv(launcher, "WAYLAND_DISPLAY");
    daemon_ = g_subprocess_launcher_spawn(launcher, &error, "dbus-daemon", "--session", "--nofork", "--print-address=1",
                                          nullptr);
    g_object_unref(launcher);
    ASSERT_TRUE(daemon_) << "cannot start dbus-daemon: " << error->message;

    GDataInputStream* out = g_data_input_stream_new(g_subprocess_get_stdout_pipe(daemon_));
    const std::unique_ptr<gchar, decltype(&g_free)> address(
        g_data_input_stream_read_line_utf8(out, nullptr, nullptr, nullptr), g_free);
    g_object_unref(out);
    ASSERT_TRUE(address) << "dbus-daemon printed no address";
    address_ = address.get();
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);
}

void SessionBus::stop() {
    if (!daemon_) return;
    g_subprocess_send_signal(daemon_, SIGTERM);
    g_subprocess_wait(daemon_, nullptr, nullptr);
    g_object_unref(daemon_);
    daemon_ = nullptr;
}

}  // namespace velmarin::testing
