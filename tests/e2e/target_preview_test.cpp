// A query's preview on the real page: the target database linked through
// the native open-file dialog and named on the review screen, the pending
// table's effect column filled in, a DELETE's detail dialog showing its
// effect and sample rows, the query approved from it, and the history
// showing that effect with the decision; the target left as it was
// throughout.

#include "review_window.hpp"
#include "screenshot.hpp"

namespace velmarin::testing {
namespace {

const std::string kDelete = "DELETE FROM t WHERE id <= 10";

class TargetPreviewTest : public ReviewWindowTest {
protected:
    void SetUp() override {
        makeDatabase("queries.db", approvalTable("('1', '" + kDelete + "', 0)"));
        target_ = makeDatabase("orders.db", R"sql(
            CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
                INSERT INTO t SELECT i, 'müşteri ' || i FROM n;
        )sql");
    }

    std::string target_;
};

TEST_F(TargetPreviewTest, LinkedInTheDialogShowsADeletesEffectBeforeItIsApprovedAndTheHistoryKeepsIt) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({kDelete}, {}));
        const std::string headers =
            "[...document.querySelectorAll('table')[0].tHead.rows[0].cells].map((th) => th.textContent).join('|')";
        EXPECT_EQ(page.run("return " + headers + ";"), "Sorgu|Risk|Eylemler") << "no effect without a target";

        dialogs.answerOpenFile({target_, ""});
        page.click("Hedef Veritabanı");
        ASSERT_TRUE(page.waitFor("document.body.textContent.includes('Hedef: orders.db')")) << page.text();
        ASSERT_EQ(dialogs.openFileDialogs().size(), 1u);
        EXPECT_EQ(dialogs.openFileDialogs()[0].title, "Hedef Veritabanı Seç");
        ASSERT_TRUE(page.waitFor(headers + " === 'Sorgu|Risk|Etki|Eylemler'")) << page.text();
        ASSERT_TRUE(page.waitFor("bodyRows(0)[0].cells[2].textContent === '10 satır'")) << page.text();

        page.clickQuery(0, kDelete);
        ASSERT_TRUE(
            page.waitFor("[...document.querySelectorAll('[role=dialog] li')]"
                         ".some((li) => li.textContent === 't: 10 / 100 satır silinecek')"))
            << page.text();
        ASSERT_TRUE(
            page.waitFor("[...document.querySelectorAll('[role=dialog] caption')]"
                         ".some((caption) => caption.textContent === 't')"));
        EXPECT_EQ(page.run("return document.querySelectorAll('[role=dialog] tbody tr').length;"), 5);
        // The picture for the documents: the dialog scrolled to its effect.
        page.run(
            "[...document.querySelectorAll('[role=dialog] h3')].find((h) => h.textContent === 'Etkisi')"
            ".scrollIntoView();"
            "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));");
        Screenshot::take("preview-dialog");

        // The dialog's own decision, which closes it once saved.
        page.run(
            "[...document.querySelectorAll('[role=dialog] button')]"
            ".find((button) => button.textContent === 'Onayla').click();");
        ASSERT_TRUE(page.waitForLists({}, {{kDelete, "1"}})) << page.text();

        // The history shows with the approval the effect its reviewer saw.
        page.click("Karar Geçmişi");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('h1').textContent === 'Karar Geçmişi' &&"
                         "bodyRows(0).some((row) => !isEmptyRow(row))"))
            << page.text();
        page.run("bodyRows(0)[0].cells[4].click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog]') !== null")) << page.text();
        EXPECT_EQ(page.run("const seen = [...document.querySelectorAll('[role=dialog] section')]"
                           ".find((s) => s.querySelector('h3')?.textContent === 'Karar verilirken görülen etki');"
                           "return seen ? [...seen.querySelectorAll('li')].map((li) => li.textContent) : null;"),
                  nlohmann::json::array({"t: 10 / 100 satır silinecek"}))
            << page.text();
        EXPECT_NE(page.text().find(target_), std::string::npos) << "the target's path is named with it";
    });
    EXPECT_EQ(read(dir.file("queries.db"), "SELECT approved FROM Approval")[0][0], "1");
    EXPECT_EQ(read(target_, "SELECT count(*) FROM t")[0][0], "100") << "the target is never written";
}

}  // namespace
}  // namespace velmarin::testing
