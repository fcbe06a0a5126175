// The program started under GTK's dark theme, as a user who prefers it
// starts it: the page follows the desktop's style, its background dark and
// its buttons in their dark shades, on the connection screen and on the
// review screen. The screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <csignal>

#include "palette.hpp"
#include "screenshot.hpp"
#include "support/app_fixture.hpp"
#include "support/child_process.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {
namespace {

using namespace palette;

TEST(DarkStyleTest, UnderGtksDarkThemeThePageIsDark) {
    TempDir dir;
    RawConnection(dir.file("queries.db"))
        .run(approvalTable("('1', 'DELETE FROM sessions', 0), ('2', 'SELECT 1', 0), ('3', 'SELECT 2', 1)"));
    movePointerTo(0, 0);
    auto environment = ownUserFolders(dir);
    environment["GTK_THEME"] = "Adwaita:dark";
    environment["NO_AT_BRIDGE"] = "1";
    ChildProcess program({VELMARIN_EXECUTABLE}, dir.path().string(), environment);

    // The default button, in its dark shade, once it stands still.
    Box button;
    ASSERT_TRUE(eventually(
        [&] {
            const Box before = button;
            button = Screenshot::take("dark-connection-screen").boxOfColours({dark::kBlue600, dark::kBlue700}, 2);
            return button.width > 100 && button.x == before.x && button.y == before.y && button.width == before.width;
        },
        30s))
        << program.err();
    // Left of the connection card, whose edge is 2rem from the button: the
    // page itself.
    const Screenshot connection = Screenshot::take("dark-connection-screen");
    const Rgb page = connection.mean({button.x - 120, button.centreY() - 4, 40, 8});
    EXPECT_LE(page.distanceTo(dark::kPage), kTolerance) << page;

    clickAt(int(button.centreX()), int(button.centreY()));
    Box approve;
    ASSERT_TRUE(eventually(
        [&] {
            approve = Screenshot::take("dark-review-screen").boxOfColours({dark::kGreen700, dark::kGreen800}, 2);
            return approve.height > 0;
        },
        20s))
        << program.err();
    const Screenshot review = Screenshot::take("dark-review-screen");
    // The pending table around the row's button, above it and to its
    // left, is dark too.
    EXPECT_LT(review.mean({approve.x, approve.y - 30, 8, 6}).brightness(), 60) << "above the row's button";
    EXPECT_LT(review.mean({approve.x - 60, approve.centreY() - 3, 8, 6}).brightness(), 60) << "left of it";

    ::kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait(20s), 0) << program.err();
}

}  // namespace
}  // namespace velmarin::testing
