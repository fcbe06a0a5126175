// Each query's risk on the real page, from the process's own analysis: a
// DELETE without WHERE is marked "Yüksek" in its row, the level filter lists
// only it, its detail dialog names what was found, and approve-all over a
// queue that holds it asks before approving it with the others.

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

const std::string kDelete = "DELETE FROM t";
const std::string kSelect = "SELECT name FROM customers";
const std::string kUpdate = "UPDATE t SET a = 1 WHERE id = 3";

using Rows = std::vector<std::vector<Cell>>;

class RiskTest : public ReviewWindowTest {
protected:
    void SetUp() override {
        file = makeDatabase("queries.db", approvalTable("('1', '" + kSelect + "', 0), ('2', '" + kDelete +
                                                        "', 0), ('3', '" + kUpdate + "', 0)"));
    }

    static void connect(Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1")) << page.text();
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({kSelect, kDelete, kUpdate}, {}));
    }

    // The risk cell of the pending row that shows query: its word and its
    // accessible name.
    static nlohmann::json riskOf(Page& page, const std::string& query) {
        return page.run(
            "const row = bodyRows(0).find((r) => r.cells[0].textContent === " + nlohmann::json(query).dump() +
            ");"
            "return row ? {word: row.cells[1].textContent, name: row.cells[1].getAttribute('aria-label')}"
            "           : null;");
    }

    std::string file;
};

TEST_F(RiskTest, ADeleteWithoutWhereIsMarkedHighFilteredAloneAndExplainedInItsDialog) {
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(page.waitFor("bodyRows(0).every((row) => row.cells[1].textContent !== '')")) << page.text();

        const nlohmann::json high = riskOf(page, kDelete);
        EXPECT_EQ(high["word"], "Yüksek") << high;
        EXPECT_EQ(high["name"], "Yüksek risk: WHERE olmadan DELETE") << high;
        EXPECT_EQ(riskOf(page, kUpdate)["word"], "Orta");
        EXPECT_EQ(riskOf(page, kSelect)["word"], "Düşük");

        // The filter counts the whole queue and lists one level.
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Yüksek (1)').length === 1")) << page.text();
        EXPECT_EQ(page.run("return oneButton('Tümü (3)').getAttribute('aria-pressed');"), "true");
        page.click("Yüksek (1)");
        ASSERT_TRUE(page.waitForLists({kDelete}, {})) << page.text();
        EXPECT_EQ(page.run("return oneButton('Yüksek (1)').getAttribute('aria-pressed');"), "true");

        page.clickQuery(0, kDelete);
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] li') !== null")) << page.text();
        const nlohmann::json findings =
            page.run("return [...document.querySelectorAll('[role=dialog] li')].map((item) => item.textContent);");
        ASSERT_EQ(findings.size(), 1u) << findings;
        EXPECT_EQ(findings[0].get<std::string>().rfind("WHERE olmadan DELETE", 0), 0u) << findings;

        // Nothing was decided on the way.
        EXPECT_EQ(read(file, "SELECT COUNT(*) FROM Approval WHERE approved = 0"), (Rows{{"3"}}));
    });
}

TEST_F(RiskTest, ApproveAllExceptHighLeavesOnlyTheHighRowPending) {
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Yüksek (1)').length === 1")) << page.text();
        page.click("Tümünü Onayla");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=alertdialog]') !== null")) << page.text();
        EXPECT_NE(page.text().find("3 adet bekleyen sorgu onaylanacak, bunların 1 tanesi yüksek riskli. Emin misiniz?"),
                  std::string::npos)
            << page.text();
        page.click("Yüksek riskliler hariç onayla");
        ASSERT_TRUE(page.waitForLists({kDelete}, {{kSelect, "1"}, {kUpdate, "3"}})) << page.text();
        EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY id"),
                  (Rows{{"1", "1"}, {"2", "0"}, {"3", "1"}}));
    });
}

}  // namespace
}  // namespace velmarin::testing
