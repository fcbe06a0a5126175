// A queue of 100 000 pending queries in the real window: the first rows and
// an enabled "Tümünü Onayla" show within a deadline generous for a loaded
// machine, the pending table holds only a window of its rows, and a row far
// down the list, scrolled to in the table's own scroll box, is approved in
// the file. At every zoom level the keyboard walks the whole queue.

#include <gdk/gdk.h>
#include <glib.h>

#include <filesystem>
#include <thread>

#include "review_window.hpp"
#include "shell/gtk/zoom_level.hpp"

namespace velmarin::testing {
namespace {

constexpr int kRows = 100000;
const std::string kDefaultButton = "Varsayılanı Yükle (queries.db)";

// Script helpers: the pending table's scroll box, and the first drawn row
// that lies wholly inside it (a placeholder until the row has been read).
const std::string kInView = R"JS(
const pendingBox = () => document.querySelectorAll('table')[0].parentElement;
const firstRowInView = () => {
  const box = pendingBox().getBoundingClientRect();
  return bodyRows(0).find((row) => {
    const r = row.getBoundingClientRect();
    return r.top >= box.top && r.bottom <= box.bottom;
  });
};
)JS";

// Where the focus is and where its row lies against the scroll box, for a
// failure to show.
const std::string kFocusReport = kInView + R"JS(
const focused = document.activeElement;
const row = focused.closest('tr');
return {focused: focused.textContent.slice(0, 40), row: row?.getAttribute('aria-rowindex'),
        rowBox: row?.getBoundingClientRect().toJSON(), scrollBox: pendingBox().getBoundingClientRect().toJSON()};
)JS";

class LongQueueTest : public ReviewWindowTest {
protected:
    void SetUp() override { file = makeQueue(kRows); }

    // queries.db with `rows` pending queries, "SELECT 1" to "SELECT <rows>".
    std::string makeQueue(int rows) {
        return makeDatabase(
            "queries.db",
            approvalTable("") + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(rows) + ") INSERT INTO Approval SELECT CAST(i AS TEXT), 'SELECT ' || i, 0 FROM n;");
    }

    // Waits until the file has approved exactly the row of `query`.
    bool waitUntilOnlyApproved(const std::string& query) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (approvals(query) != std::vector<std::vector<Cell>>{{"1", "1"}}) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    // How many rows of the file are approved, and whether `query`'s is.
    std::vector<std::vector<Cell>> approvals(const std::string& query) {
        return read(file, "SELECT count(*), sum(query = '" + query + "') FROM Approval WHERE approved = 1");
    }

    // The zoom keys keep their level in the settings folder, which every
    // window of this process shares: none may outlive its test.
    void TearDown() override {
        std::filesystem::remove(shell::gtk::zoomLevelFile(g_get_user_config_dir()));
        ReviewWindowTest::TearDown();
    }

    std::string file;
};

TEST_F(LongQueueTest, ShowsTheFirstRowsSoonAndApprovesARowScrolledToFarDown) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        const auto clicked = std::chrono::steady_clock::now();
        page.click(kDefaultButton);
        ASSERT_TRUE(
            page.waitFor("document.querySelectorAll('table').length === 2 && "
                         "bodyRows(0)[0].cells[0].textContent === 'SELECT 1' && "
                         "!oneButton('Tümünü Onayla').disabled",
                         60s))
            << page.text();
        RecordProperty("first_rows_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                           std::chrono::steady_clock::now() - clicked)
                                                           .count()));

        // The table tells its whole size, and holds only a window of it.
        EXPECT_EQ(page.run("return document.querySelectorAll('table')[0].getAttribute('aria-rowcount');"),
                  std::to_string(kRows + 1));
        const nlohmann::json drawn = page.run("return bodyRows(0).length;");
        ASSERT_TRUE(drawn.is_number());
        EXPECT_GT(drawn.get<int>(), 3);
        EXPECT_LT(drawn.get<int>(), 100);

        // Nine tenths down the scroll box.
        page.run(kInView + "pendingBox().scrollTop = pendingBox().scrollHeight * 0.9;");
        ASSERT_TRUE(page.waitFor("(() => {" + kInView +
                                     "const row = firstRowInView();"
                                     "return row !== undefined && Number(row.getAttribute('aria-rowindex')) > 80000 &&"
                                     "       row.getAttribute('aria-busy') !== 'true';"
                                     "})()",
                                 20s))
            << page.run(kInView + "return bodyRows(0).map((row) => row.getAttribute('aria-rowindex'));").dump();
        const nlohmann::json target =
            page.run(kInView +
                     "const row = firstRowInView();"
                     "const button = oneButton('Onayla', row);"
                     "const b = button.getBoundingClientRect();"
                     "return {query: row.cells[0].textContent,"
                     "        reachable: document.elementFromPoint(b.x + b.width / 2,"
                     "                                             b.y + b.height / 2) === button};");
        ASSERT_TRUE(target.is_object());
        const std::string query = target["query"];
        EXPECT_EQ(target["reachable"], true) << "the row's button is not on the screen";
        EXPECT_EQ(approvals(query), (std::vector<std::vector<Cell>>{{"0", std::nullopt}}));

        page.clickInRow(query, "Onayla");
        EXPECT_TRUE(waitUntilOnlyApproved(query)) << query;
        // The page follows: one pending row fewer, the approved one listed.
        EXPECT_TRUE(page.waitFor("document.querySelectorAll('table')[0].getAttribute('aria-rowcount') === '" +
                                     std::to_string(kRows) +
                                     "' && "
                                     "document.querySelectorAll('table')[1].getAttribute('aria-rowcount') === '2' && "
                                     "bodyRows(1)[0].cells[0].textContent === " +
                                     nlohmann::json(query).dump(),
                                 60s))
            << page.text().substr(0, 2000);
    });
}

// The row focus in the real web view, with row heights as it measures them at
// each zoom level: End brings the last of the 100 000 rows into the scroll
// box with the focus on its query text, Home the first.
TEST_F(LongQueueTest, AtEveryZoomLevelEndAndHomeReachTheEndsOfTheQueue) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        page.click(kDefaultButton);
        ASSERT_TRUE(
            page.waitFor("document.querySelectorAll('table').length === 2 && "
                         "bodyRows(0)[0].cells[0].textContent === 'SELECT 1'",
                         60s))
            << page.text();
        const std::string focusedInView = kInView + R"JS(
const focused = document.activeElement;
const row = focused.closest('tr');
const box = pendingBox().getBoundingClientRect();
const r = row ? row.getBoundingClientRect() : null;
return row !== null && pendingBox().contains(row) && r.top >= box.top - 1 && r.bottom <= box.bottom + 1
    ? focused.textContent : null;
)JS";
        const auto focusedQuery = [&] { return page.run(focusedInView); };
        page.run("document.querySelector('table [role=button]').focus();");

        // Down to the smallest step, the page as written, up to the largest.
        struct Level {
            unsigned key;
            int presses;
            const char* name;
        };
        for (const Level& level :
             {Level{GDK_KEY_minus, 5, "50 %"}, Level{GDK_KEY_0, 1, "100 %"}, Level{GDK_KEY_plus, 12, "300 %"}}) {
            SCOPED_TRACE(level.name);
            for (int i = 0; i < level.presses; ++i) page.controller().pressKey(level.key, GDK_CONTROL_MASK);
            page.controller().pressKey(GDK_KEY_End, 0);
            EXPECT_TRUE(eventually([&] { return focusedQuery() == "SELECT " + std::to_string(kRows); }, 20s))
                << page.run(kFocusReport).dump();
            page.controller().pressKey(GDK_KEY_Home, 0);
            EXPECT_TRUE(eventually([&] { return focusedQuery() == "SELECT 1"; }, 20s)) << page.run(kFocusReport).dump();
        }
    });
}

// A million pending rows: the first ones show, the scroll box reaches the
// last one, whose row is read once it is in view, and approving it changes
// it in the file.
constexpr int kMillion = 1000000;

class MillionRowQueueTest : public LongQueueTest {
protected:
    void SetUp() override { file = makeQueue(kMillion); }
};

TEST_F(MillionRowQueueTest, ShowsTheFirstRowsThenTheLastWhichIsApproved) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        page.click(kDefaultButton);
        ASSERT_TRUE(
            page.waitFor("document.querySelectorAll('table').length === 2 && "
                         "bodyRows(0)[0].cells[0].textContent === 'SELECT 1' && "
                         "!oneButton('Tümünü Onayla').disabled",
                         120s))
            << page.text().substr(0, 2000);
        EXPECT_EQ(page.run("return document.querySelectorAll('table')[0].getAttribute('aria-rowcount');"),
                  std::to_string(kMillion + 1));

        const std::string last = "SELECT " + std::to_string(kMillion);
        page.run(kInView + "pendingBox().scrollTop = pendingBox().scrollHeight;");
        ASSERT_TRUE(page.waitFor("bodyRows(0).some((row) => row.getAttribute('aria-rowindex') === '" +
                                     std::to_string(kMillion + 1) +
                                     "' && row.cells[0].textContent === " + nlohmann::json(last).dump() + ")",
                                 60s))
            << page.run(
                       "return bodyRows(0).map((row) => [row.getAttribute('aria-rowindex'), "
                       "row.cells[0].textContent]);")
                   .dump();

        page.clickInRow(last, "Onayla");
        EXPECT_TRUE(waitUntilOnlyApproved(last));
        EXPECT_TRUE(page.waitFor("document.querySelectorAll('table')[0].getAttribute('aria-rowcount') === '" +
                                     std::to_string(kMillion) +
                                     "' && "
                                     "bodyRows(1).some((row) => row.cells[0].textContent === " +
                                     nlohmann::json(last).dump() + ")",
                                 60s))
            << page.text().substr(0, 2000);
    });
}

}  // namespace
}  // namespace velmarin::testing
