// The page's colours as the real web view computes them, checked by
// axe-core's color-contrast rule (WCAG 2.1 AA: 4.5:1 for text, 3:1 for
// large text) on every screen a reviewer meets: the connection screen, the
// review screen with a row of every risk level, the query shapes and the
// question on one, the detail dialog, the approve-all question, the
// history and one of its entries, and the help boxes; with a target
// database linked, the review screen's effect column, the detail dialog's
// "Etkisi" and "Örnek satırlar" with changed cells marked, and the
// approve-all question with its total; once in the light style and once
// with the desktop's dark preference set, which the page must follow.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

const std::string kHigh = "DELETE FROM sessions";
const std::string kModerate = "INSERT INTO t VALUES (1)";
const std::string kLow = "SELECT name FROM customers";

std::string axeSource() {
    std::ifstream in(VELMARIN_AXE_SCRIPT, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the style is the desktop's dark one.
class ContrastTest : public ReviewWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        makeDatabase("queries.db", approvalTable("('1', '" + kHigh + "', 0), ('2', '" + kModerate + "', 0), ('3', '" +
                                                 kLow + "', 0), ('4', 'SELECT 2', 1)"));
        axe = axeSource();
        ASSERT_FALSE(axe.empty()) << "axe-core is missing at " << VELMARIN_AXE_SCRIPT << ": run npm ci in frontend/";
        // The desktop's dark preference, as the settings daemon sets it; the
        // window's web view reads it when it is made.
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", GetParam() ? TRUE : FALSE,
                     nullptr);
    }

    void TearDown() override {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
        ReviewWindowTest::TearDown();
    }

    // Runs axe-core's contrast rule on what the page shows now; every
    // element it finds wanting is a failure of the test, named with the
    // screen, the element and its colours.
    void expectContrast(Page& page, const std::string& screen) {
        SCOPED_TRACE(screen);
        // Transitions of 150 ms would have the rule read colours half way.
        page.run("await new Promise((done) => setTimeout(done, 300));");
        const nlohmann::json violations = page.run("if (!window.axe) {" + axe +
                                                   "}"
                                                   "const found = await axe.run(document, {runOnly: {type: 'rule', "
                                                   "values: ['color-contrast']}});"
                                                   "return found.violations.flatMap((v) => v.nodes.map((n) => "
                                                   "    `${n.target.join(' ')}: ${n.failureSummary}`));");
        ASSERT_TRUE(violations.is_array());
        std::ostringstream shown;
        for (const auto& each : violations) shown << each.get<std::string>() << "\n";
        EXPECT_TRUE(violations.empty()) << shown.str();
        // The rule checked something: nothing passes for a page it cannot see.
        const nlohmann::json passed = page.run(
            "const found = await axe.run(document, {runOnly: {type: 'rule', values: ['color-contrast']}});"
            "return found.passes.reduce((sum, p) => sum + p.nodes.length, 0);");
        EXPECT_GT(passed.get<int>(), 0);
    }

    std::string axe;
};

TEST_P(ContrastTest, EveryScreenPassesTheContrastRule) {
    runProgram([&](Page& page) {
        // The page follows the desktop's style: its background is the
        // light or the dark one.
        EXPECT_EQ(page.run("return matchMedia('(prefers-color-scheme: dark)').matches;"), GetParam());
        EXPECT_EQ(page.run("return getComputedStyle(document.body).backgroundColor;"),
                  GetParam() ? "rgb(3, 7, 18)" : "rgb(248, 250, 252)");

        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        expectContrast(page, "connection screen");

        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({kHigh, kModerate, kLow}, {{"SELECT 2", "4"}}));
        ASSERT_TRUE(
            page.waitFor("buttonsLabelled('Yüksek (1)').length === 1 && "
                         "bodyRows(0).every((row) => row.cells[1].textContent !== '')"))
            << page.text();
        expectContrast(page, "review screen with every risk level");

        page.clickQuery(0, kHigh);
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] pre') !== null"));
        expectContrast(page, "detail dialog with findings and the decision");
        page.click("Kapat");

        page.click("Tümünü Onayla");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=alertdialog]') !== null"));
        expectContrast(page, "approve-all question");
        page.click("Vazgeç");

        page.click("Benzer Sorgular");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('table[aria-label=\"Benzer Sorgular\"]') !== null && "
                         "bodyRows(0).length === 3"));
        expectContrast(page, "query shapes");
        page.clickQuery(0, kLow);
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Bu 1 sorguyu reddet').length === 1"));
        page.click("Bu 1 sorguyu reddet");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=alertdialog]') !== null"));
        expectContrast(page, "question on a shape's queries");
        page.click("Vazgeç");
        page.click("Tüm kalıplara dön");
        page.click("Benzer Sorgular");
        ASSERT_TRUE(page.waitFor("document.querySelectorAll('table').length === 2"));

        page.clickInRow(kLow, "Onayla");
        ASSERT_TRUE(page.waitFor("bodyRows(1).length === 2"));
        page.click("Karar Geçmişi");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('h1').textContent === 'Karar Geçmişi' && "
                         "bodyRows(0).length === 1 && !isEmptyRow(bodyRows(0)[0])"));
        expectContrast(page, "history");
        page.run("bodyRows(0)[0].cells[0].click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] dl') !== null"));
        expectContrast(page, "history entry");
        page.click("Kapat");

        page.click("Kısayollar");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] table') !== null"));
        expectContrast(page, "keyboard shortcuts");
        page.click("Kapat");
        page.click("Hakkında");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] dl') !== null"));
        expectContrast(page, "about");
    });
}

TEST_P(ContrastTest, WithATargetThePreviewsPassTheContrastRule) {
    const std::string update = "UPDATE sessions SET user = 'x' WHERE id <= 3";
    RawConnection(dir.file("queries.db"))
        .run("INSERT INTO Approval VALUES ('5', " + nlohmann::json(update).dump() + ", 0)");
    const std::string target = makeDatabase("target.db", R"sql(
        CREATE TABLE sessions(id INTEGER PRIMARY KEY, user TEXT);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
            INSERT INTO sessions SELECT i, 'user ' || i FROM n;
        CREATE TABLE t(x);
    )sql");
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({kHigh, kModerate, kLow, update}, {{"SELECT 2", "4"}}));
        dialogs.answerOpenFile({target, ""});
        page.click("Hedef Veritabanı");
        ASSERT_TRUE(
            page.waitFor("bodyRows(0).length === 4 && bodyRows(0).every((row) => row.cells.length === 4 && "
                         "!row.cells[2].textContent.includes('…'))"))
            << page.text();
        EXPECT_EQ(page.run("return bodyRows(0).map((row) => row.cells[2].textContent);"),
                  nlohmann::json({"tümü: 20", "1 satır", "hata", "3 satır"}));
        expectContrast(page, "review screen with the effect column");

        page.clickQuery(0, update);
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] [role=region] table') !== null"))
            << page.text();
        page.run(
            "[...document.querySelectorAll('[role=dialog] h3')].find((h) => h.textContent === 'Etkisi')"
            ".scrollIntoView();");
        expectContrast(page, "detail dialog's Etkisi");
        page.run("document.querySelector('[role=dialog] [role=region]').scrollIntoView();");
        expectContrast(page, "detail dialog's Örnek satırlar with the changed cells marked");
        page.click("Kapat");

        page.click("Tümünü Onayla");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('[role=alertdialog]')?.textContent.includes('Bu onaylar toplam')"))
            << page.text();
        expectContrast(page, "approve-all question with its total");
        page.click("Vazgeç");
    });
}

INSTANTIATE_TEST_SUITE_P(Styles, ContrastTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace velmarin::testing
