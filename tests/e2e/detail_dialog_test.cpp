// The query detail dialog on the real page: the full text of a long query
// over several lines, kept exactly; markup characters shown as they are; the
// formatted view, whose script the executable serves when it is asked for;
// the overlay keeping the page below out of reach; the ways of closing it.

#include <gdk/gdkkeysyms.h>

#include <thread>
#include <tuple>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

// Line breaks, a run of spaces, a tab and lines far wider than the dialog.
const std::string kLongQuery =
    "SELECT c.name, COUNT(o.id) AS order_count, SUM(o.total) AS revenue\n"
    "FROM customers AS c\n"
    "JOIN orders AS o ON o.customer_id = c.id\n"
    "WHERE o.created_at >= '2026-01-01'    AND\to.status IN ('paid', 'shipped', 'delivered', 'returned', "
    "'refunded', 'cancelled', 'on-hold', 'awaiting-payment', 'awaiting-shipment')\n"
    "\n"
    "GROUP BY c.name\n"
    "ORDER BY revenue DESC\n"
    "LIMIT 50";
const std::string kMarkupQuery =
    "SELECT '<b>bold</b> & <i>x</i>' || '&amp; &lt;' FROM t WHERE a < b AND c > d -- <script>window.injected = "
    "1</script><img src=x onerror=\"window.injected = 2\">";

class DetailDialogTest : public ReviewWindowTest {
protected:
    void SetUp() override {
        RawConnection raw(dir.file("queries.db"));
        raw.run(approvalTable(""));
        for (const auto& [id, query, approved] :
             {std::tuple{"1", kLongQuery, 0}, std::tuple{"2", kMarkupQuery, 0}, std::tuple{"3", kLongQuery, 1}}) {
            raw.run("INSERT INTO Approval VALUES ('" + std::string(id) + "', " + sqlText(query) + ", " +
                    std::to_string(approved) + ")");
        }
    }

    // `text` as an SQL string literal.
    static std::string sqlText(const std::string& text) {
        std::string literal = "'";
        for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
        return literal + "'";
    }

    static void connect(Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1")) << page.text();
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({kLongQuery, kMarkupQuery}, {{kLongQuery, "3"}}));
    }
};

TEST_F(DetailDialogTest, ShowsALongQueryOverSeveralLinesExactlyAndClosesWithEitherButton) {
    runProgram([&](Page& page) {
        connect(page);
        EXPECT_EQ(page.detail(), nullptr);

        page.clickQuery(0, kLongQuery);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));
        const nlohmann::json shown = page.detail();
        EXPECT_EQ(shown["heading"], "Sorgu Detayı");
        EXPECT_EQ(shown["text"], kLongQuery);
        // The line breaks are drawn: the block is as many lines high as the
        // text has, at least, and its widest line wraps.
        const nlohmann::json layout = page.run(
            "const block = document.querySelector('pre');"
            "const lineHeight = parseFloat(getComputedStyle(block).lineHeight);"
            "return {lines: block.getBoundingClientRect().height / lineHeight,"
            "        wider: block.scrollWidth > block.clientWidth};");
        EXPECT_GE(layout["lines"].get<double>(), 9.0) << layout;  // eight lines, the long one wrapped
        EXPECT_EQ(layout["wider"], false) << "a line with spaces did not wrap";

        page.click("✕");
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') === null"));

        page.clickQuery(1, kLongQuery);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));
        EXPECT_EQ(page.detail()["text"], kLongQuery);
        page.click("Kapat");
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') === null"));
    });
}

TEST_F(DetailDialogTest, ShowsMarkupCharactersAsTheyAre) {
    runProgram([&](Page& page) {
        connect(page);
        page.clickQuery(0, kMarkupQuery);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));
        const nlohmann::json shown = page.detail();
        EXPECT_EQ(shown["text"], kMarkupQuery);
        EXPECT_EQ(shown["onlyText"], true);
        // Nothing of the text became an element or ran, in the dialog or in
        // the table below it.
        EXPECT_EQ(page.run("return document.querySelectorAll('b, i, img, #root script').length;"), 0);
        EXPECT_EQ(page.run("return window.injected ?? null;"), nullptr);
        EXPECT_EQ(page.run("return document.querySelector('pre').innerText;"), kMarkupQuery);
    });
}

// The formatter is not in the script the page loads first: its own script
// comes from the executable once the view is asked for, and lays the text
// out; turned off, the stored text is back.
TEST_F(DetailDialogTest, TheFormattedViewLoadsItsScriptFromTheExecutable) {
    runProgram([&](Page& page) {
        connect(page);
        EXPECT_EQ(page.run("return performance.getEntriesByType('resource')"
                           "  .filter((entry) => entry.name.includes('/assets/formatQuery-')).length;"),
                  0);
        page.clickQuery(0, kLongQuery);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));

        page.click("Biçimlendirilmiş göster");
        ASSERT_TRUE(page.waitFor("oneButton('Biçimlendirilmiş göster').getAttribute('aria-pressed') === 'true'"))
            << page.text();
        const std::string formatted = page.detail()["text"];
        EXPECT_NE(formatted, kLongQuery);
        EXPECT_EQ(formatted.rfind("SELECT\n  c.name,\n", 0), 0u) << formatted;

        page.click("Biçimlendirilmiş göster");
        ASSERT_TRUE(page.waitFor("oneButton('Biçimlendirilmiş göster').getAttribute('aria-pressed') === 'false'"));
        EXPECT_EQ(page.detail()["text"], kLongQuery);
    });
}

TEST_F(DetailDialogTest, KeepsThePageBelowOutOfReachUntilClosed) {
    runProgram([&](Page& page) {
        connect(page);
        page.clickQuery(0, kMarkupQuery);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') !== null"));

        // What a click at the centre of each pending row's "Onayla" would
        // reach: the overlay, not the button. The dialog's own "Onayla" is
        // not a row's.
        const std::string reached =
            "return buttonsLabelled('Onayla').filter((button) => !button.closest('[role=dialog]')).map((button) => {"
            "  const box = button.getBoundingClientRect();"
            "  return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === button;"
            "});";
        EXPECT_EQ(page.run(reached), nlohmann::json({false, false}));
        EXPECT_EQ(page.run("return document.querySelector('.fixed').contains("
                           "document.elementFromPoint(5, 5));"),
                  true);
        // A click beside the box does not close it; Escape does.
        page.run("document.elementFromPoint(5, 5).click();");
        std::this_thread::sleep_for(300ms);
        EXPECT_NE(page.detail(), nullptr);

        page.controller().pressKey(GDK_KEY_Escape, 0);
        ASSERT_TRUE(page.waitFor("document.querySelector('pre') === null"));
        EXPECT_EQ(page.run(reached), nlohmann::json({true, true}));
    });
}

}  // namespace
}  // namespace velmarin::testing
