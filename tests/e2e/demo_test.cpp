// The demo: the sample database that scripts/make-sample-db.sh writes,
// shown by the program's window as a new user would first see it, and the
// hint the start scripts give on a machine without a display.

#include <algorithm>

#include "review_window.hpp"
#include "screenshot.hpp"
#include "support/child_process.hpp"

namespace velmarin::testing {
namespace {

const std::string kScripts = VELMARIN_SCRIPTS;

class DemoTest : public ReviewWindowTest {
protected:
    // Writes the sample database into the working directory.
    void makeSample() {
        ChildProcess script({kScripts + "/make-sample-db.sh", dir.file("queries.db")}, dir.path().string(), {});
        ASSERT_EQ(script.wait(30s), 0) << script.err();
    }

    std::vector<std::string> queries(const std::string& where) {
        std::vector<std::string> texts;
        for (const auto& row : read(dir.file("queries.db"), "SELECT query FROM Approval WHERE " + where))
            texts.push_back(row.at(0).value_or(""));
        return texts;
    }
};

TEST_F(DemoTest, TheSampleHoldsASpreadOfQueriesAndMakingItAgainReplacesIt) {
    makeSample();
    makeSample();
    const std::vector<std::string> pending = queries("approved = 0");
    const std::vector<std::string> approved = queries("approved > 0");
    EXPECT_GE(pending.size(), 3u);
    EXPECT_GE(approved.size(), 2u);
    const auto has = [&](auto predicate) { return std::any_of(pending.begin(), pending.end(), predicate); };
    EXPECT_TRUE(has([](const std::string& q) { return q.find('\n') != std::string::npos; })) << "no multi-line query";
    EXPECT_TRUE(has([](const std::string& q) { return q.size() > 200; })) << "no long query";
    EXPECT_TRUE(has([](const std::string& q) { return q.size() < 60; })) << "no short query";
    EXPECT_TRUE(has([](const std::string& q) { return q.find('<') != std::string::npos; })) << "no markup characters";
}

TEST_F(DemoTest, TheProgramsWindowShowsTheSampleAtOnce) {
    makeSample();
    std::vector<ApprovedRow> approved;
    for (const auto& row : read(dir.file("queries.db"), "SELECT query, id FROM Approval WHERE approved > 0"))
        approved.emplace_back(row.at(0).value_or(""), row.at(1).value_or(""));
    const std::vector<std::string> pending = queries("approved = 0");
    const auto multiLine = std::find_if(pending.begin(), pending.end(),
                                        [](const std::string& q) { return q.find('\n') != std::string::npos; });
    ASSERT_NE(multiLine, pending.end());

    const int status = runProgram([&](Page& page) {
        // The document changes before the screen does: wait for two frames.
        const auto waitForPaint = [&] {
            page.run("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
        };
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists(pending, approved));
        // The screen as the README shows it: the file named at its head,
        // the level buttons with their counts.
        ASSERT_TRUE(page.waitFor("document.querySelector('main [role=note]')?.textContent === 'queries.db'"))
            << page.text();
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Tümü (" + std::to_string(pending.size()) + ")').length === 1"))
            << page.text();
        waitForPaint();
        Screenshot::take("demo-review-screen");
        page.clickQuery(0, *multiLine);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));
        EXPECT_EQ(page.detail()["text"], *multiLine);
        waitForPaint();
        Screenshot::take("demo-detail-dialog");
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(log.messages().size(), 2u) << "the sample gave errors";
}

struct DisplayCase {
    std::string name;
    std::map<std::string, std::optional<std::string>> environment;
    int status;
    std::string out, err;
    friend void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }
};

class RequireDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// The check the start scripts make before they start the window, run as the
// demo script runs it.
TEST_P(RequireDisplayTest, LetsTheWindowStartOnlyWithADisplayAndOtherwiseSaysHow) {
    const DisplayCase& c = GetParam();
    const std::string demo = kScripts + "/demo.sh";
    ChildProcess check(
        {"/bin/bash", "-c", "source \"$1\"; require_display; echo start", demo, kScripts + "/require-display.sh"},
        kScripts, c.environment);
    EXPECT_EQ(check.wait(10s), c.status);
    EXPECT_EQ(check.out(), c.out);
    EXPECT_EQ(check.err(), c.err);
}

const std::string kHint =
    "No display found. velmarin is a desktop program; on a machine without a\n"
    "display, run it on a virtual one:  xvfb-run -a " +
    kScripts + "/demo.sh\n";

INSTANTIATE_TEST_SUITE_P(
    Displays, RequireDisplayTest,
    ::testing::Values(DisplayCase{"None", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 1, "", kHint},
                      DisplayCase{"X11", {{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", std::nullopt}}, 0, "start\n", ""},
                      DisplayCase{
                          "Wayland", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", "wayland-0"}}, 0, "start\n", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
