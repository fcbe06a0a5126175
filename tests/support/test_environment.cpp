// The environment every GTK test runs in, set before any test starts (and
// inherited by the processes the tests start): the web view's data and the
// program's settings (the page's zoom level) in folders of the build, so
// that a level the user keeps never reaches a test; GTK's settings in
// memory (a virtual display has no session bus), and WebKit drawing without
// GPU buffers, which a virtual display lacks. Values the caller set already
// are kept.

#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("XDG_DATA_HOME", VELMARIN_TEST_DATA_HOME, 0);
    setenv("XDG_CONFIG_HOME", VELMARIN_TEST_CONFIG_HOME, 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    return true;
}();

}  // namespace
