// The page zoomed as a user with low vision zooms it, on the real program:
// Ctrl+plus and Ctrl with the wheel make the page larger on the screen, the
// level is there again at the next start, and Ctrl+0 brings the page back
// to its written size. What is measured is a pending row's green decision
// button on the screen, which grows and shrinks with the row.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        RawConnection(dir.file("queries.db")).run(approvalTable("('1', 'SELECT 1', 0)"));
        movePointerTo(0, 0);
    }

    // Starts the program in the test's folder with the test's user folders
    // and connects through the default button, clicked on the screen.
    void start() {
        auto environment = ownUserFolders(dir);
        // GTK's bridge to an accessibility bus that does not run here would
        // only warn; the screen-reader test covers it.
        environment["NO_AT_BRIDGE"] = "1";
        program = std::make_unique<ChildProcess>(std::vector<std::string>{VELMARIN_EXECUTABLE}, dir.path().string(),
                                                 environment);
        // The button is clicked once it stands still in two screenshots in
        // a row: the kept zoom level may be applied after the page's first
        // paint, which moves it.
        Box button;
        Box before;
        ASSERT_TRUE(eventually(
            [&] {
                before = button;
                button =
                    Screenshot::take("zoom-connection-screen").boxOfColours({palette::kBlue600, palette::kBlue700}, 2);
                return button.width > 100 && button.x == before.x && button.y == before.y &&
                       button.width == before.width && button.height == before.height;
            },
            30s))
            << program->err();
        clickAt(int(button.centreX()), int(button.centreY()));
        ASSERT_GT(decisionButton().height, 0) << "the review screen never showed";
        ASSERT_TRUE(focusWindowOf(program->pid()));
        centre = {decisionButton().centreX(), decisionButton().centreY()};
    }

    void stop() {
        ::kill(program->pid(), SIGINT);
        EXPECT_EQ(program->wait(20s), 0) << program->err();
    }

    // The row's "Onayla" button on the screen, once it shows; no box when
    // it does not show within the time.
    Box decisionButton() {
        Box box;
        eventually(
            [&] {
                box = Screenshot::take("zoom-review-screen").boxOfColours({palette::kGreen700, palette::kGreen800}, 2);
                return box.height > 0;
            },
            20s);
        return box;
    }

    // Waits for the button's height to settle at anything `accepted` takes.
    double heightOnceItIs(const std::function<bool(double)>& accepted) {
        double height = 0;
        eventually([&] { return accepted(height = decisionButton().height); }, 20s);
        return height;
    }

    TempDir dir;
    std::unique_ptr<ChildProcess> program;
    std::pair<double, double> centre;
};

TEST_F(ZoomTest, CtrlPlusAndTheWheelEnlargeThePageTheLevelOutlastsARestartAndCtrlZeroUndoesIt) {
    const fs::path levelFile = fs::path(dir.file("config")) / "velmarin" / "zoom-level";
    ASSERT_NO_FATAL_FAILURE(start());
    const double written = decisionButton().height;

    typeChord({"Control_L", "plus"});
    const double zoomedOnce = heightOnceItIs([&](double height) { return height > written; });
    EXPECT_GT(zoomedOnce, written);
    EXPECT_TRUE(eventually([&] { return readFile(levelFile) == "1.1\n"; })) << readFile(levelFile);

    turnWheelAt(int(centre.first), int(centre.second), true, {"Control_L"});
    const double zoomedTwice = heightOnceItIs([&](double height) { return height > zoomedOnce; });
    EXPECT_GT(zoomedTwice, zoomedOnce);
    EXPECT_TRUE(eventually([&] { return readFile(levelFile) == "1.25\n"; })) << readFile(levelFile);
    stop();

    // The next start shows the page at the kept level.
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_NEAR(decisionButton().height, zoomedTwice, 1);

    typeChord({"Control_L", "0"});
    EXPECT_NEAR(heightOnceItIs([&](double height) { return height < zoomedTwice; }), written, 1);
    EXPECT_TRUE(eventually([&] { return readFile(levelFile) == "1\n"; })) << readFile(levelFile);
    stop();
}

}  // namespace
}  // namespace velmarin::testing
