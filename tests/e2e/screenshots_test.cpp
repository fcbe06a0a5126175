// Pictures of the real screen while the program's window shows the
// connection screen, the review screen with rows and the detail dialog,
// kept in the build folder, and what pixels can tell of them: the buttons'
// colours, the page dimmed behind the dialog's overlay, and a window that is
// white before its page paints anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "desktop/window_options.hpp"
#include "palette.hpp"
#include "review_window.hpp"
#include "screenshot.hpp"
#include "shell/file_tree.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {
namespace {

using namespace palette;

class ScreenshotTest : public ReviewWindowTest {
protected:
    void SetUp() override {
        makeDatabase("queries.db", approvalTable("('1', 'SELECT * FROM customers', 0), "
                                                 "('2', 'DELETE FROM sessions', 0), ('3', 'SELECT 1', 1)"));
    }

    // Rests the pointer on the page's background, in its top left corner, so
    // that no button shows its hover colour; then waits until what the page
    // shows has reached the screen.
    static void waitForPaint(Page& page) {
        const Box corner = onScreen(page.controller().geometry(), {4, 4, 0, 0});
        movePointerTo(int(corner.x), int(corner.y));
        page.run("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
        std::this_thread::sleep_for(300ms);  // transitions of 150 ms, and the compositor
    }

    // The colour of a button, sampled in its left padding, clear of its
    // text, rounded corners and shadow.
    static Rgb buttonColour(const Screenshot& shot, const shell::gtk::testing::WindowGeometry& window,
                            const Box& button) {
        return shot.mean(onScreen(window, {button.x + 2, button.centreY() - 3, 8, 6}));
    }

    // Keeps a sampled colour in the test's report.
    static void record(const std::string& name, const Rgb& colour) {
        std::ostringstream text;
        text << colour;
        RecordProperty(name, text.str());
    }

    static void connect(Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({"SELECT * FROM customers", "DELETE FROM sessions"}, {{"SELECT 1", "3"}}));
    }
};

TEST_F(ScreenshotTest, TheConnectionScreensDefaultButtonIsBlue) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        waitForPaint(page);
        const Screenshot shot = Screenshot::take("connection-screen");
        ASSERT_FALSE(shot.empty());
        const shell::gtk::testing::WindowGeometry window = page.controller().geometry();
        const Rgb blue = buttonColour(shot, window, page.boxOfButton("Varsayılanı Yükle (queries.db)"));
        EXPECT_LE(blue.distanceTo(kBlue600), kTolerance) << blue;
        record("default_button", blue);
        // The pick button is white, so the sample does see each button.
        const Rgb white = buttonColour(shot, window, page.boxOfButton("Farklı Veritabanı Seç..."));
        EXPECT_LE(white.distanceTo(kWhite), kTolerance) << white;
    });
}

TEST_F(ScreenshotTest, TheReviewScreensButtonsHaveTheirColours) {
    runProgram([&](Page& page) {
        connect(page);
        waitForPaint(page);
        const Screenshot shot = Screenshot::take("review-screen");
        ASSERT_FALSE(shot.empty());
        const shell::gtk::testing::WindowGeometry window = page.controller().geometry();

        const Rgb approveAll = buttonColour(shot, window, page.boxOfButton("Tümünü Onayla"));
        EXPECT_LE(approveAll.distanceTo(kBlue600), kTolerance) << approveAll;
        record("approve_all_button", approveAll);
        const nlohmann::json approve = page.run("return buttonsLabelled('Onayla').map(boxOf);");
        const nlohmann::json reject = page.run("return buttonsLabelled('Reddet').map(boxOf);");
        ASSERT_EQ(approve.size(), 2u);
        ASSERT_EQ(reject.size(), 2u);
        for (int row = 0; row < 2; ++row) {
            const Box a{approve[row]["x"], approve[row]["y"], approve[row]["width"], approve[row]["height"]};
            const Box r{reject[row]["x"], reject[row]["y"], reject[row]["width"], reject[row]["height"]};
            const Rgb green = buttonColour(shot, window, a);
            const Rgb red = buttonColour(shot, window, r);
            EXPECT_LE(green.distanceTo(kGreen700), kTolerance) << "row " << row << ": " << green;
            EXPECT_LE(red.distanceTo(kRed700), kTolerance) << "row " << row << ": " << red;
            record("approve_button_" + std::to_string(row), green);
            record("reject_button_" + std::to_string(row), red);
        }
    });
}

TEST_F(ScreenshotTest, TheDetailDialogDimsThePageBehindItToHalf) {
    runProgram([&](Page& page) {
        connect(page);
        waitForPaint(page);
        const shell::gtk::testing::WindowGeometry window = page.controller().geometry();
        // A patch of the page's background below both tables, and a button.
        const Box background = onScreen(window, {20, double(window.clientHeight) - 60, 40, 40});
        // The header's first button, left of where the dialog's box comes.
        const Box button = page.boxOfButton("Kısayollar");
        const Screenshot before = Screenshot::take("review-screen-before-dialog");
        ASSERT_FALSE(before.empty());

        page.clickQuery(0, "SELECT * FROM customers");
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));
        waitForPaint(page);
        const Screenshot dimmed = Screenshot::take("detail-dialog");
        ASSERT_FALSE(dimmed.empty());

        const double ratio = dimmed.mean(background).brightness() / before.mean(background).brightness();
        RecordProperty("dimmed_brightness_ratio", std::to_string(ratio));
        EXPECT_NEAR(ratio, 0.5, 0.05) << before.mean(background) << " became " << dimmed.mean(background);
        const Rgb buttonBefore = buttonColour(before, window, button);
        const Rgb buttonBehind = buttonColour(dimmed, window, button);
        EXPECT_LE(buttonBehind.distanceTo({buttonBefore.r / 2, buttonBefore.g / 2, buttonBefore.b / 2}), kTolerance)
            << buttonBefore << " became " << buttonBehind;
        // The dialog's own box stays white: beside its heading.
        const Box heading = page.boxOf("[role=dialog] h2");
        const Rgb box = dimmed.mean(onScreen(window, {heading.x + heading.width + 8, heading.y, 24, heading.height}));
        EXPECT_LE(box.distanceTo(kWhite), kTolerance) << box;
    });
}

TEST_F(ScreenshotTest, TheWindowIsWhiteUntilItsPagePaints) {
    // The program's window with a page that paints nothing for its first
    // seconds, then turns black: what shows meanwhile is the window's and
    // the web view's own background.
    auto late = std::make_shared<shell::MemoryFileTree>();
    late->add("page/index.html",
              "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>late</title></head><body><script>"
              "setTimeout(() => { document.documentElement.style.background = '#000'; document.title = 'painted'; },"
              " 4000);</script></body></html>");
    shell::WindowOptions options = windowOptions(app);
    options.pageFiles = late;

    runWindow(std::move(options), [&](shell::gtk::testing::Controller& controller) {
        ASSERT_TRUE(eventually([&] { return controller.geometry().visible; }));
        const shell::gtk::testing::WindowGeometry window = controller.geometry();
        const Box client = onScreen(window, {0, 0, double(window.clientWidth), double(window.clientHeight)});
        const std::vector<std::pair<double, double>> corners{
            {client.x, client.y},
            {client.x + client.width - 1, client.y},
            {client.x, client.y + client.height - 1},
            {client.x + client.width - 1, client.y + client.height - 1}};
        // The first picture in which the window has drawn all of itself: on
        // a bare X server the window is mapped as it grows from the toolkit's
        // first size to its own, and for a frame its new part shows what lay
        // beneath.
        Screenshot unpainted;
        ASSERT_TRUE(eventually(
            [&] {
                unpainted = Screenshot::take("window-before-paint");
                return !unpainted.empty() && std::all_of(corners.begin(), corners.end(), [&](const auto& corner) {
                    return unpainted.at(int(corner.first), int(corner.second)).distanceTo(kBlack) > 1;
                });
            },
            2s));
        EXPECT_EQ(controller.evaluate("return document.title").value, "\"late\"") << "the picture came too late";
        const Rgb mean = unpainted.mean(client);
        EXPECT_LE(mean.distanceTo(kWhite), 1) << mean;
        for (const auto& [x, y] : corners) {
            EXPECT_EQ(unpainted.at(int(x), int(y)).distanceTo(kWhite), 0) << "at " << x << ", " << y;
        }

        // The same pixels follow the page once it paints.
        ASSERT_TRUE(eventually([&] { return controller.evaluate("return document.title").value == "\"painted\""; }));
        std::this_thread::sleep_for(500ms);
        const Screenshot painted = Screenshot::take("window-after-paint");
        ASSERT_FALSE(painted.empty());
        EXPECT_LE(painted.mean(client).distanceTo(kBlack), 1) << painted.mean(client);
    });
}

}  // namespace
}  // namespace velmarin::testing
