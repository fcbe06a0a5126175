// The environment every GTK test runs in, set before any test starts (and
// inherited by the processes the tests start): the web view's data and the
// program's recent files and settings (the page's zoom level) in folders of
// the build, so that nothing the user keeps reaches a test; GTK's settings in
// memory (a virtual display has no session bus), and WebKit drawing without
// GPU buffers, which a virtual display lacks. Values the caller set already
// are kept, except the session bus: a test reaches none unless it starts its
// own, so that no test's window meets another test's (or the user's) running
// program there.

#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("XDG_DATA_HOME", VELMARIN_TEST_DATA_HOME, 0);
    setenv("XDG_STATE_HOME", VELMARIN_TEST_STATE_HOME, 0);
    setenv("XDG_CONFIG_HOME", VELMARIN_TEST_CONFIG_HOME, 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmarin-tests-have-no-session-bus", 1);
    return true;
}();

}  // namespace
