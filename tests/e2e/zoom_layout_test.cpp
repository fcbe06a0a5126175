// Every screen at a large zoom in the program's 900x700 window, read off the
// boxes the real web view lays out, so that no particular font is needed:
// the review screen never scrolls sideways and its first row's decision
// buttons stay on the screen; the detail dialog fits the window with every
// button inside it and at least five lines of the query; the history's
// header cells keep apart and over their columns. With a target database,
// each row's effect shows in the window beside its buttons, and the detail
// dialog's "Etkisi" and sample rows are in it, the sample table reached and
// scrolled by the keyboard alone.

#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <glib.h>

#include <filesystem>

#include "review_window.hpp"
#include "shell/gtk/zoom_level.hpp"

namespace velmarin::testing {
namespace {

// A query of twelve lines, whose dialog cannot show it whole at a large zoom.
const std::string kLong =
    "SELECT c.id, c.name, c.city, o.total\nFROM customers c\nJOIN orders o ON o.customer = c.id\n"
    "WHERE o.total > 100\nAND c.city_id = 35\nAND o.placed > 20260101\nAND o.state <> 9\n"
    "AND c.active = 1\nGROUP BY c.id\nHAVING count(*) > 2\nORDER BY o.total DESC\nLIMIT 50";
const std::string kShort = "SELECT 1";

// Helpers of the checks below, run in the page.
const std::string kGeometry = R"JS(
// The window's size in CSS pixels is rounded down to whole ones.
const inside = (inner, outer) => inner.left >= outer.left - 1 && inner.top >= outer.top - 1 &&
    inner.right <= outer.right + 1 && inner.bottom <= outer.bottom + 1;
const insideAcross = (inner, outer) => inner.left >= outer.left - 1 && inner.right <= outer.right + 1;
const windowBox = () => ({left: 0, top: 0, right: innerWidth, bottom: innerHeight});
const sideways = () => document.documentElement.scrollWidth - innerWidth;
// The elements that reach past the window's right edge, the page's own
// sideways scrolling aside.
const pastTheEdge = () => [...document.querySelectorAll('body *')]
    .filter((element) => element.getBoundingClientRect().right > innerWidth + 1 &&
        element.closest('.overflow-auto') === null)
    .map((element) => describe(element)).slice(0, 5);
const describe = (element) => {
  const r = element.getBoundingClientRect();
  return `${element.tagName} "${element.textContent.slice(0, 30)}" at ${r.left},${r.top} ${r.width}x${r.height}`;
};
)JS";

struct Zoom {
    int presses;  // of Ctrl+plus from the page as written
    double level;
    const char* name;
};

class ZoomLayoutTest : public ReviewWindowTest, public ::testing::WithParamInterface<Zoom> {
protected:
    void SetUp() override {
        makeDatabase("queries.db", approvalTable("('1', '" + kLong + "', 0), ('2', '" + kShort +
                                                 "', 0), ('3', 'SELECT 3', 0), ('4', 'SELECT 4', 1)"));
    }

    // The zoom keys keep their level in the settings folder, which every
    // window of this process shares: none may outlive its test.
    void TearDown() override {
        std::filesystem::remove(shell::gtk::zoomLevelFile(g_get_user_config_dir()));
        ReviewWindowTest::TearDown();
    }

    static void zoom(Page& page) {
        for (int i = 0; i < GetParam().presses; ++i) page.controller().pressKey(GDK_KEY_plus, GDK_CONTROL_MASK);
        const double width = page.controller().geometry().clientWidth / GetParam().level;
        ASSERT_TRUE(page.waitFor("Math.abs(innerWidth - " + std::to_string(width) + ") < 2"))
            << page.run("return innerWidth;").dump();
    }

    // What is wrong with the page, as found by `checks` (a script body with
    // the helpers in scope that answers a list of faults); empty when all
    // is well.
    static nlohmann::json faults(Page& page, const std::string& checks) { return page.run(kGeometry + checks); }
};

TEST_P(ZoomLayoutTest, EveryScreenStaysReadableAndItsButtonsReachable) {
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitFor("document.querySelectorAll('table').length === 2 && bodyRows(0).length === 3"));
        // A decision for the history to list.
        page.clickInRow("SELECT 3", "Onayla");
        ASSERT_TRUE(page.waitFor("bodyRows(0).length === 2 && bodyRows(1).length === 2"));
        ASSERT_NO_FATAL_FAILURE(zoom(page));

        // The review screen: its header wraps in the window, and the first
        // row's decision buttons are where a click reaches them, with the
        // page scrolled down to them but never sideways.
        EXPECT_EQ(faults(page, R"JS(
const found = [];
if (sideways() > 0.5) found.push(`the page scrolls sideways by ${sideways()}: ${pastTheEdge()}`);
for (const button of document.querySelector('main > div').querySelectorAll('button'))
  if (!insideAcross(button.getBoundingClientRect(), windowBox())) found.push(`header: ${describe(button)}`);
const row = bodyRows(0)[0];
for (const label of ['Onayla', 'Reddet']) {
  const button = oneButton(label, row);
  scrollTo(0, scrollY + button.getBoundingClientRect().top - innerHeight / 2);
  const r = button.getBoundingClientRect();
  if (!inside(r, windowBox())) found.push(`row: ${describe(button)}`);
  else if (!button.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)))
    found.push(`row: ${describe(button)} is covered or scrolled away`);
}
scrollTo(0, 0);
return found;
)JS"),
                  nlohmann::json::array());

        // The detail dialog, of a long query and of a short one: in the
        // window, its buttons inside it, the text five lines high or whole.
        for (const std::string& query : {kLong, kShort}) {
            SCOPED_TRACE(query);
            page.run("bodyRows(0).find((row) => row.cells[0].textContent === " + nlohmann::json(query).dump() +
                     ").cells[0].click();");
            ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] pre') !== null"));
            EXPECT_EQ(faults(page, R"JS(
const found = [];
const dialog = document.querySelector('[role=dialog]');
const box = dialog.getBoundingClientRect();
if (!inside(box, windowBox())) found.push(`the dialog: ${describe(dialog)}`);
for (const button of dialog.querySelectorAll('button'))
  if (!inside(button.getBoundingClientRect(), box)) found.push(`button: ${describe(button)}`);
const text = dialog.querySelector('pre');
const line = parseFloat(getComputedStyle(text).lineHeight);
const lines = text.getBoundingClientRect().height / line;
if (lines < 5 - 0.01) found.push(`the query shows ${lines} lines`);
if (text.scrollHeight > text.clientHeight + 1) found.push('the query is cut short');
return found;
)JS"),
                      nlohmann::json::array());
            page.click("Kapat");
        }

        // The history: header cells apart, each as wide as its words and
        // over its column; the page itself does not scroll sideways.
        page.click("Karar Geçmişi");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('h1').textContent === 'Karar Geçmişi' && "
                         "bodyRows(0).length === 1 && !isEmptyRow(bodyRows(0)[0])"));
        EXPECT_EQ(faults(page, R"JS(
const found = [];
if (sideways() > 0.5) found.push(`the page scrolls sideways by ${sideways()}: ${pastTheEdge()}`);
const heads = [...document.querySelectorAll('thead th')];
const cells = [...bodyRows(0)[0].cells];
heads.forEach((head, k) => {
  const h = head.getBoundingClientRect();
  if (head.scrollWidth > head.clientWidth + 1) found.push(`header ${k} overflows: ${describe(head)}`);
  if (k + 1 < heads.length && h.right > heads[k + 1].getBoundingClientRect().left + 0.5)
    found.push(`header ${k} overlaps the next: ${describe(head)}`);
  const c = cells[k].getBoundingClientRect();
  if (Math.abs(c.left - h.left) > 1 || Math.abs(c.width - h.width) > 1)
    found.push(`header ${k} is not over its column: ${describe(head)} / ${describe(cells[k])}`);
});
return found;
)JS"),
                  nlohmann::json::array());
    });
}

// A target with a table wider than the dialog at any large zoom.
const char* kWideTarget = R"sql(
    CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT, city TEXT, street TEXT, phone TEXT, email TEXT);
    INSERT INTO customers VALUES
        (1, 'Ayşe_Yılmaz_Karaosmanoğlu', 'İstanbul/Kadıköy', 'Bağdat_Caddesi_No:12/4', '+902125550101',
         'ayse.yilmaz.karaosmanoglu@musteri.example.com'),
        (2, 'Mehmet_Demirtaş_Çelikkaya', 'Ankara/Çankaya', 'Atatürk_Bulvarı_No:7/12', '+903125550202',
         'mehmet.demirtas.celikkaya@musteri.example.com'),
        (3, 'Zeynep_Kaya', 'İzmir/Konak', 'Kordon_Boyu_No:3', '+902325550303', 'zeynep.kaya@musteri.example.com');
)sql";

TEST_P(ZoomLayoutTest, WithATargetEffectsAndSampleRowsStayReachable) {
    const std::string target = makeDatabase("target.db", kWideTarget);
    const std::string deletion = "DELETE FROM customers WHERE id <= 2";
    RawConnection(dir.file("queries.db"))
        .run("DELETE FROM Approval; INSERT INTO Approval VALUES ('1', " + nlohmann::json(deletion).dump() +
             ", 0), ('2', 'SELECT 1', 0)");
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitFor("document.querySelectorAll('table').length === 2 && bodyRows(0).length === 2"));
        dialogs.answerOpenFile({target, ""});
        page.click("Hedef Veritabanı");
        ASSERT_TRUE(
            page.waitFor("bodyRows(0)[0].cells.length === 4 && bodyRows(0)[0].cells[2].textContent === "
                         "'2 satır'"))
            << page.text();
        ASSERT_NO_FATAL_FAILURE(zoom(page));

        // The review screen: no sideways scrolling, and the first row's
        // effect as the reviewer reads it, in the window with its buttons.
        EXPECT_EQ(faults(page, R"JS(
const found = [];
if (sideways() > 0.5) found.push(`the page scrolls sideways by ${sideways()}: ${pastTheEdge()}`);
const row = bodyRows(0)[0];
if (!row.innerText.includes('2 satır')) found.push(`the row shows no effect: ${row.innerText}`);
const shown = [...row.querySelectorAll('td, span')].filter((element) =>
    element.innerText === '2 satır' || element.innerText.endsWith('Etki: 2 satır'));
for (const element of shown)
  if (!insideAcross(element.getBoundingClientRect(), windowBox())) found.push(`effect: ${describe(element)}`);
for (const label of ['Onayla', 'Reddet'])
  if (!insideAcross(oneButton(label, row).getBoundingClientRect(), windowBox())) found.push(`row: ${label}`);
return found;
)JS"),
                  nlohmann::json::array());

        // The dialog: in the window with its buttons, and its sample table
        // reached by Tab, which brings it into view, then scrolled sideways
        // by the arrow keys.
        page.clickQuery(0, deletion);
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] [role=region] table') !== null"))
            << page.text();
        EXPECT_EQ(faults(page, R"JS(
const found = [];
const dialog = document.querySelector('[role=dialog]');
const box = dialog.getBoundingClientRect();
if (!inside(box, windowBox())) found.push(`the dialog: ${describe(dialog)}`);
for (const button of dialog.querySelectorAll('button'))
  if (!inside(button.getBoundingClientRect(), box)) found.push(`button: ${describe(button)}`);
return found;
)JS"),
                  nlohmann::json::array());
        const std::string focusedOnSamples =
            "document.activeElement === document.querySelector('[role=dialog] [role=region]')";
        // Each Tab is waited for: the keys reach the page after the press.
        for (int presses = 0; presses < 12 && page.run("return " + focusedOnSamples + ";") != true; ++presses) {
            page.run("window.focusedBefore = document.activeElement;");
            page.controller().pressKey(GDK_KEY_Tab, 0);
            ASSERT_TRUE(page.waitFor("document.activeElement !== window.focusedBefore"));
        }
        ASSERT_EQ(page.run("return " + focusedOnSamples + ";"), true)
            << "Tab never reaches the sample rows: " << page.run("return document.activeElement.outerHTML;");
        EXPECT_EQ(faults(page, R"JS(
const found = [];
const samples = document.activeElement;
const body = samples.closest('.overflow-auto:not([role=region])');
const seen = body.getBoundingClientRect();
const r = samples.getBoundingClientRect();
const overlap = Math.min(r.bottom, seen.bottom) - Math.max(r.top, seen.top);
if (overlap < Math.min(40, r.height)) found.push(`the sample rows are out of view: ${describe(samples)}`);
if (samples.scrollWidth <= samples.clientWidth)
  found.push(`the sample table is not wider than the dialog: ${samples.scrollWidth} in ${describe(samples)}`);
return found;
)JS"),
                  nlohmann::json::array());
        page.controller().pressKey(GDK_KEY_Right, 0);
        EXPECT_TRUE(page.waitFor("document.activeElement.scrollLeft > 0")) << "the arrow keys do not scroll it";
        page.click("Kapat");
    });
}

INSTANTIATE_TEST_SUITE_P(Levels, ZoomLayoutTest,
                         ::testing::Values(Zoom{3, 1.5, "150"}, Zoom{5, 2.0, "200"}, Zoom{7, 3.0, "300"}),
                         [](const auto& info) { return std::string("Percent") + info.param.name; });

}  // namespace
}  // namespace velmarin::testing
