// The window's size as the user leaves it, with the program itself: a first
// start shows the window at its 900×700; a size the user gives it is kept in
// the user's settings folder when the window closes, and the next start
// shows the window at that size.

#include <gtest/gtest.h>

#include <optional>

#include "support/child_process.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {
namespace {

// Starts the program in `dir` with its own user folders, answers the size
// its window first shows at, and closes it once `use` has had it.
std::optional<WindowExtent> runOnce(const TempDir& dir, const std::function<void(pid_t)>& use) {
    auto environment = ownUserFolders(dir);
    environment["NO_AT_BRIDGE"] = "1";
    ChildProcess velmarin({VELMARIN_EXECUTABLE}, dir.path().string(), environment);
    std::optional<WindowExtent> shown;
    EXPECT_TRUE(eventually([&] { return (shown = windowSizeOf(velmarin.pid())).has_value(); }, 30s))
        << "no window shown\n"
        << velmarin.err();
    if (shown) use(velmarin.pid());
    EXPECT_TRUE(requestWindowClose(velmarin.pid()));
    EXPECT_EQ(velmarin.wait(20s), 0) << velmarin.err();
    return shown;
}

TEST(KeptWindowSizeTest, AFirstStartShows900By700AndTheSizeTheUserGaveComesBack) {
    TempDir dir;
    const DisplayHold display(10s);
    ASSERT_TRUE(display.held()) << "the display takes no connections";

    const WindowExtent given{1040, 760};
    // No window manager draws a frame on the test's display: the outer size
    // is the window's own.
    EXPECT_EQ(runOnce(dir,
                      [&](pid_t pid) {
                          ASSERT_TRUE(resizeWindowOf(pid, given));
                          EXPECT_TRUE(eventually([&] { return windowSizeOf(pid) == given; }));
                      }),
              (WindowExtent{900, 700}));
    EXPECT_EQ(runOnce(dir, [](pid_t) {}), given);
    // Left as it came back: it comes back so again.
    EXPECT_EQ(runOnce(dir, [](pid_t) {}), given);
}

}  // namespace
}  // namespace velmarin::testing
