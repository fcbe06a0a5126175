// The review screen as a reviewer uses it: both lists, one approval, one
// rejection, approve-all declined and then accepted in the web view's own
// confirmation box, and rows the other party writes meanwhile. The database
// file is read back after every step.

#include <gdk/gdkkeysyms.h>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

const std::string kDefaultButton = "Varsayılanı Yükle (queries.db)";

using Rows = std::vector<std::vector<Cell>>;

class ReviewScreenTest : public ReviewWindowTest {
protected:
    void SetUp() override {
        file = makeDatabase("queries.db", approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 0), "
                                                        "('3', 'SELECT 3', 0), ('4', 'SELECT 4', 1)"));
    }

    // Connects with the default button, as a reviewer would.
    static void connect(Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"))
            << page.text();
        page.click(kDefaultButton);
        ASSERT_TRUE(page.waitFor("document.querySelector('h1').textContent === 'Onay Bekleyen Sorgular'"))
            << page.text();
    }

    Rows states() { return read(file, "SELECT id, approved FROM Approval ORDER BY id"); }

    // The log's messages after the connection's two lines.
    std::vector<std::string> loggedSinceConnecting() {
        std::vector<std::string> messages = log.messages();
        EXPECT_GE(messages.size(), 2u);
        if (messages.size() >= 2) {
            EXPECT_EQ(messages[0], "Attempting to connect to SQLite at: " + file);
            EXPECT_EQ(messages[1], "DB Connected successfully.");
            messages.erase(messages.begin(), messages.begin() + 2);
        }
        return messages;
    }

    std::string file;
};

TEST_F(ReviewScreenTest, AReviewersSessionChangesTheFileStepByStep) {
    const int status = runProgram([&](Page& page) {
        connect(page);
        // Both lists come at once, without waiting for the first tick.
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2", "SELECT 3"}, {{"SELECT 4", "4"}}, 2500ms));
        EXPECT_EQ(page.run("return document.querySelectorAll('h1')[1].textContent;"), "Onaylanmış Sorgular");
        EXPECT_EQ(page.run("return oneButton('Tümünü Onayla').disabled;"), false);

        page.clickInRow("SELECT 2", "Onayla");
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 3"}, {{"SELECT 2", "2"}, {"SELECT 4", "4"}}));
        EXPECT_EQ(states(), (Rows{{"1", "0"}, {"2", "1"}, {"3", "0"}, {"4", "1"}}));

        page.clickInRow("SELECT 3", "Reddet");
        ASSERT_TRUE(page.waitForLists({"SELECT 1"}, {{"SELECT 2", "2"}, {"SELECT 4", "4"}}));
        EXPECT_EQ(states(), (Rows{{"1", "0"}, {"2", "1"}, {"4", "1"}}));

        // Declined: nothing is sent, nothing changes.
        RawConnection(file).run("INSERT INTO Approval VALUES ('5', 'SELECT 5', 0)");
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 5"}, {{"SELECT 2", "2"}, {"SELECT 4", "4"}}, 7s));
        page.clickSoon("Tümünü Onayla");
        ASSERT_TRUE(page.answerConfirmation(GDK_KEY_Escape));
        EXPECT_EQ(states(), (Rows{{"1", "0"}, {"2", "1"}, {"4", "1"}, {"5", "0"}}));
        EXPECT_EQ(page.pending(), (std::vector<std::string>{"SELECT 1", "SELECT 5"}));

        // Accepted: every pending row is approved, and the lists follow.
        page.clickSoon("Tümünü Onayla");
        ASSERT_TRUE(page.answerConfirmation(GDK_KEY_Return));
        ASSERT_TRUE(
            page.waitForLists({}, {{"SELECT 1", "1"}, {"SELECT 2", "2"}, {"SELECT 4", "4"}, {"SELECT 5", "5"}}));
        EXPECT_EQ(states(), (Rows{{"1", "1"}, {"2", "1"}, {"4", "1"}, {"5", "1"}}));
        EXPECT_EQ(page.emptyText(0), "Bekleyen sorgu yok");
        EXPECT_EQ(page.run("return oneButton('Tümünü Onayla').disabled;"), true);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loggedSinceConnecting(), std::vector<std::string>{});
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
}

TEST_F(ReviewScreenTest, ATableWithoutRowsShowsBothEmptyRowsAndOffersNoApproveAll) {
    RawConnection(file).run("DELETE FROM Approval");
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(page.waitForLists({}, {}));
        EXPECT_EQ(page.emptyText(0), "Bekleyen sorgu yok");
        EXPECT_EQ(page.emptyText(1), "Veri yok");
        EXPECT_EQ(page.run("return oneButton('Tümünü Onayla').disabled;"), true);
        // A click on the disabled button asks nothing: the page goes on
        // answering.
        page.click("Tümünü Onayla");
        EXPECT_EQ(page.run("return 'still answering';"), "still answering");
    });
    EXPECT_EQ(loggedSinceConnecting(), std::vector<std::string>{});
}

TEST_F(ReviewScreenTest, RowsWrittenByAnotherConnectionShowWithinOneRefreshPeriod) {
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2", "SELECT 3"}, {{"SELECT 4", "4"}}));

        // Whenever the rows are written, the next tick, at most one period
        // away, must bring them.
        const auto written = std::chrono::steady_clock::now();
        RawConnection(file).run(
            "INSERT INTO Approval VALUES ('9', 'SELECT 9', 0);"
            "UPDATE Approval SET approved = 1 WHERE id = '1'");
        ASSERT_TRUE(page.waitForLists({"SELECT 2", "SELECT 3", "SELECT 9"}, {{"SELECT 1", "1"}, {"SELECT 4", "4"}},
                                      5000ms + 1500ms));
        const auto shownAfter =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - written);
        RecordProperty("shown_after_ms", std::to_string(shownAfter.count()));
        EXPECT_LE(shownAfter, 5000ms + 1500ms);
    });
}

// Ids whose bytes are not UTF-8 show with U+FFFD in their text, like a
// row whose id really is that text; each is still decided by its own bytes.
TEST_F(ReviewScreenTest, RowsWhoseIdsAreBytesThatAreNotTextAreApprovedByThoseBytes) {
    RawConnection(file).run(
        "DELETE FROM Approval;"
        "INSERT INTO Approval VALUES (x'61ff62', 'BLOB ID', 0),"
        "(CAST(x'63ff64' AS TEXT), 'TEXT ID', 0), ('c' || char(65533) || 'd', 'LOOK-ALIKE', 0)");
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(page.waitForLists({"BLOB ID", "TEXT ID", "LOOK-ALIKE"}, {}));
        page.clickInRow("BLOB ID", "Onayla");
        ASSERT_TRUE(page.waitForLists({"TEXT ID", "LOOK-ALIKE"}, {{"BLOB ID", "a\uFFFDb"}}));
        page.clickInRow("TEXT ID", "Onayla");
        ASSERT_TRUE(page.waitForLists({"LOOK-ALIKE"}, {{"BLOB ID", "a\uFFFDb"}, {"TEXT ID", "c\uFFFDd"}}));
    });
    EXPECT_EQ(read(file, "SELECT hex(id), query, approved FROM Approval ORDER BY rowid"),
              (Rows{{"61FF62", "BLOB ID", "1"}, {"63FF64", "TEXT ID", "1"}, {"63EFBFBD64", "LOOK-ALIKE", "0"}}));
    EXPECT_EQ(loggedSinceConnecting(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velmarin::testing
