// A database file the reviewer may read but not write, in the real window:
// it connects and lists, every decision fails with its log line and a notice
// on the page, and the file keeps every row. The window runs as an unprivileged user, because file
// permissions do not bind root.

#include <gdk/gdkkeysyms.h>
#include <sys/stat.h>

#include "review_window.hpp"
#include "unprivileged_child.hpp"

namespace velmarin::testing {
namespace {

using ReadOnlyFileTest = ReviewWindowTest;

const std::string kReadOnly = "attempt to write a readonly database (8)";
const std::vector<std::pair<std::string, std::string>> kNotSaved{{"Karar kaydedilemedi.", kReadOnly}};

TEST_F(ReadOnlyFileTest, ListsButEveryDecisionFailsWithANoticeAndTheFileKeepsItsRows) {
    const std::string path =
        makeDatabase("queries.db", approvalTable("('1', 'first', 0), ('2', 'second', 0), ('3', 'done', 1)"));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The folder is the reviewer's to write, as their decision log's is:
    // only the reviewed file is read-only.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);

    const bool passed = runAsNobody(
        dir.path() / "home",
        [&] {
            runProgram([&](Page& page) {
                ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
                page.click("Varsayılanı Yükle (queries.db)");
                ASSERT_TRUE(page.waitForLists({"first", "second"}, {{"done", "3"}}));

                page.clickInRow("first", "Onayla");
                EXPECT_TRUE(eventually([&] { return log.messages().size() == 3; }));
                EXPECT_TRUE(page.waitFor("document.querySelector('[role=alert]') !== null"));
                EXPECT_EQ(page.notices(), kNotSaved);
                page.clickInRow("second", "Reddet");
                EXPECT_TRUE(eventually([&] { return log.messages().size() == 4; }));
                page.clickSoon("Tümünü Onayla");
                EXPECT_TRUE(page.answerConfirmation(GDK_KEY_Return));
                EXPECT_TRUE(eventually([&] { return log.messages().size() == 5; }));
                // Every row stays where it was, through the refreshes that
                // follow, and the notice with them.
                std::this_thread::sleep_for(500ms);
                EXPECT_TRUE(page.waitForLists({"first", "second"}, {{"done", "3"}}));
                EXPECT_EQ(page.notices(), kNotSaved);
            });
            EXPECT_EQ(log.messages(),
                      (std::vector<std::string>{"Attempting to connect to SQLite at: " + path,
                                                "DB Connected successfully.", "Update Error: " + kReadOnly,
                                                "Delete Error: " + kReadOnly, "ApproveListed Error: " + kReadOnly}));
            EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
        },
        std::chrono::seconds(90));

    EXPECT_TRUE(passed) << "the window run as nobody failed; its failures are printed above";
    EXPECT_EQ(read(path, "SELECT id, approved FROM Approval ORDER BY id"),
              (std::vector<std::vector<Cell>>{{"1", "0"}, {"2", "0"}, {"3", "1"}}));
}

}  // namespace
}  // namespace velmarin::testing
