// The program as a screen reader meets it: the real executable, read through
// the accessibility bus (AT-SPI) the way a screen reader walks a window, and
// worked through the accessibility actions a screen reader offers in place of
// a click. Each screen must expose its headings, its buttons named by their
// visible texts and its tables row by row.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessible_screen.hpp"
#include "support/app_fixture.hpp"
#include "support/child_process.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {
namespace {

using namespace std::chrono_literals;

// Whether `utf8` holds an emoji or another pictograph, which a screen
// reader reads aloud by its name: the pictograph and dingbat blocks, and the
// selector that asks for a character's emoji form.
bool hasPictograph(const std::string& utf8) {
    for (const char* at = utf8.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char(at);
        if ((c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
            c == 0xFE0F) {
            return true;
        }
    }
    return false;
}

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RawConnection(dir.file("queries.db"))
            .run(approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 0), ('3', 'SELECT 3', 1)"));
        start({});
    }

    // Starts the program with arguments, and finds it on the bus.
    void start(const std::vector<std::string>& arguments) {
        // The bridge to the accessibility bus loads unless the environment
        // turns it off: make sure this one does not.
        auto environment = ownUserFolders(dir);
        environment["NO_AT_BRIDGE"] = std::nullopt;
        std::vector<std::string> command{VELMARIN_EXECUTABLE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        program = std::make_unique<ChildProcess>(command, dir.path().string(), environment);
        ASSERT_TRUE(eventually([&] { return (application = applicationOf(program->pid())) != nullptr; }, 30s))
            << "the program never showed up on the accessibility bus";
    }

    void TearDown() override {
        if (program->pid() > 0) ::kill(program->pid(), SIGINT);
        EXPECT_EQ(program->wait(20s), 0) << program->err();
    }

    // The screen as read now.
    Screen read() { return readScreen(application.get()); }

    // Waits for the screen to read as `expected`; on a timeout the test
    // fails showing what was read last.
    void expectScreen(const Screen& expected) {
        Screen last;
        eventually([&] { return (last = read()) == expected; }, 30s);
        EXPECT_EQ(last, expected);
    }

    // Presses the first button named `name`, in document order, through its
    // "press" action: what a screen reader does where a sighted user clicks.
    void press(const std::string& name) {
        atspi_accessible_clear_cache(application.get());
        AccessibleRef button = findFirst(application.get(), [&](AtspiAccessible* a) {
            return roleOf(a) == ATSPI_ROLE_PUSH_BUTTON && nameOf(a) == name;
        });
        ASSERT_TRUE(button) << "no button \"" << name << "\"";
        std::unique_ptr<AtspiAction, Unref> action(atspi_accessible_get_action_iface(button.get()));
        ASSERT_TRUE(action) << "the button offers no actions";
        std::vector<std::string> names;
        for (gint i = 0; i < atspi_action_get_n_actions(action.get(), nullptr); ++i) {
            std::unique_ptr<char, decltype(&g_free)> actionName(atspi_action_get_action_name(action.get(), i, nullptr),
                                                                g_free);
            names.emplace_back(actionName ? actionName.get() : "");
        }
        const auto found = std::find(names.begin(), names.end(), "press");
        ASSERT_NE(found, names.end()) << "no \"press\" action among " << ::testing::PrintToString(names);
        GError* error = nullptr;
        if (!atspi_action_do_action(action.get(), gint(found - names.begin()), &error)) {
            ADD_FAILURE() << "pressing \"" << name << "\" failed: " << (error ? error->message : "");
            g_clear_error(&error);
        }
    }

    // The first accessible of `role` whose name `named` accepts, read afresh.
    AccessibleRef find(AtspiRole role, const std::function<bool(const std::string&)>& named) {
        atspi_accessible_clear_cache(application.get());
        return findFirst(application.get(), [&](AtspiAccessible* a) { return roleOf(a) == role && named(nameOf(a)); });
    }

    TempDir dir;
    std::unique_ptr<ChildProcess> program;
    AccessibleRef application;
};

const std::string kTitle = "Kelvora Sorgu Onaylayıcı";
// Set in capitals by the page's style, by Turkish rules: the page is Turkish.
const std::vector<std::string> kPendingHead{"SORGU", "RİSK", "EYLEMLER"};
const std::vector<std::string> kApprovedHead{"SORGU", "RİSK", "ID"};
const std::string kLow = "Düşük";  // the risk of a plain SELECT
const std::string kDecisions = "[Onayla][Reddet]";
// The connection screen's buttons, by their words alone: their pictures are
// decoration.
const std::vector<std::string> kConnectButtons{"Varsayılanı Yükle (queries.db)", "Farklı Veritabanı Seç..."};
// The help, on every screen.
const std::string kShortcuts = "Kısayollar";
const std::string kAbout = "Hakkında";
const std::vector<std::string> kConnectScreenButtons{kConnectButtons[0], kConnectButtons[1], kShortcuts, kAbout};

TEST_F(ScreenReaderTest, EachScreenReadsAsShownAndTheActionsWorkIt) {
    expectScreen(
        {.window = kTitle, .headings = {"Veritabanı Bağlantısı"}, .buttons = kConnectScreenButtons, .tables = {}});

    press(kConnectButtons[0]);
    expectScreen(
        {.window = kTitle,
         .headings = {"Onay Bekleyen Sorgular", "Onaylanmış Sorgular"},
         .buttons = {kShortcuts, kAbout, "Çıkış / DB Değiştir", "Karar Geçmişi", "Hedef Veritabanı", "Tümünü Onayla",
                     "SELECT 1", "Onayla", "Reddet", "SELECT 2", "Onayla", "Reddet", "SELECT 3"},
         .tables = {{3, {kPendingHead, {"SELECT 1", kLow, kDecisions}, {"SELECT 2", kLow, kDecisions}}},
                    {2, {kApprovedHead, {"SELECT 3", kLow, "3"}}}}});

    // The first row's approval, pressed the same way, moves it to the
    // approved list in the file and on the screen.
    press("Onayla");
    expectScreen({.window = kTitle,
                  .headings = {"Onay Bekleyen Sorgular", "Onaylanmış Sorgular"},
                  .buttons = {kShortcuts, kAbout, "Çıkış / DB Değiştir", "Karar Geçmişi", "Hedef Veritabanı",
                              "Tümünü Onayla", "SELECT 2", "Onayla", "Reddet", "SELECT 1", "SELECT 3"},
                  .tables = {{2, {kPendingHead, {"SELECT 2", kLow, kDecisions}}},
                             {3, {kApprovedHead, {"SELECT 1", kLow, "1"}, {"SELECT 3", kLow, "3"}}}}});
    EXPECT_EQ(RawConnection(dir.file("queries.db")).rows("SELECT id, approved FROM Approval ORDER BY id"),
              (std::vector<std::vector<Cell>>{{"1", "1"}, {"2", "0"}, {"3", "1"}}));

    // Leaving brings the connection screen back, with the file just used
    // among the recent ones, read as its name and its folder.
    press("Çıkış / DB Değiştir");
    expectScreen(
        {.window = kTitle,
         .headings = {"Veritabanı Bağlantısı", "SON AÇILAN DOSYALAR"},
         .buttons = {kConnectButtons[0], kConnectButtons[1], "queries.db " + dir.path().string(), kShortcuts, kAbout},
         .tables = {}});
}

// A reader who works by keyboard: the focus put on a query text, Enter
// opens the detail dialog, whose text is the query's full text, line breaks
// included; Escape closes it and the focus is back on the query text.
TEST_F(ScreenReaderTest, AQueryTextOpensByKeyboardAndEscapeBringsTheFocusBack) {
    const std::string query = "SELECT id,\n       name\nFROM   users\nWHERE  note = 'uzun bir açıklama'";
    std::string quoted;
    for (char c : query) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    RawConnection(dir.file("queries.db")).run("INSERT INTO Approval VALUES ('4', '" + quoted + "', 0)");
    expectScreen(
        {.window = kTitle, .headings = {"Veritabanı Bağlantısı"}, .buttons = kConnectScreenButtons, .tables = {}});
    press(kConnectButtons[0]);

    const auto startsTheQuery = [](const std::string& name) { return name.rfind("SELECT id,", 0) == 0; };
    AccessibleRef text;
    ASSERT_TRUE(eventually([&] { return (text = find(ATSPI_ROLE_PUSH_BUTTON, startsTheQuery)) != nullptr; }, 30s))
        << "no query text offered as a button";
    std::unique_ptr<AtspiComponent, Unref> component(atspi_accessible_get_component_iface(text.get()));
    ASSERT_TRUE(component);
    ASSERT_TRUE(atspi_component_grab_focus(component.get(), nullptr));
    ASSERT_TRUE(eventually([&] { return hasState(text.get(), ATSPI_STATE_FOCUSED); }, 10s));

    // The window takes the display's keys, as it would from a click.
    ASSERT_TRUE(focusWindowOf(program->pid()));
    typeChord({"Return"});

    const auto named = [](const std::string& wanted) {
        return [wanted](const std::string& name) { return name == wanted; };
    };
    AccessibleRef dialog;
    ASSERT_TRUE(eventually([&] { return (dialog = find(ATSPI_ROLE_DIALOG, named("Sorgu Detayı"))) != nullptr; }, 20s))
        << "Enter opened no dialog named by its heading";
    std::vector<std::string> texts;
    collectTexts(dialog.get(), texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), query), texts.end()) << ::testing::PrintToString(texts);
    std::vector<std::string> buttons;
    std::vector<std::string> toggles;
    findFirst(dialog.get(), [&](AtspiAccessible* a) {
        if (roleOf(a) == ATSPI_ROLE_PUSH_BUTTON) buttons.push_back(nameOf(a));
        if (roleOf(a) == ATSPI_ROLE_TOGGLE_BUTTON) toggles.push_back(nameOf(a));
        return false;
    });
    // A pending query's dialog decides it too.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Kapat", "Onayla", "Reddet", "Kapat"}));
    EXPECT_EQ(toggles, std::vector<std::string>{"Biçimlendirilmiş göster"});

    typeChord({"Escape"});
    EXPECT_TRUE(eventually([&] { return find(ATSPI_ROLE_DIALOG, named("Sorgu Detayı")) == nullptr; }, 20s))
        << "Escape left the dialog open";
    EXPECT_TRUE(eventually(
        [&] {
            AccessibleRef again = find(ATSPI_ROLE_PUSH_BUTTON, startsTheQuery);
            return again && hasState(again.get(), ATSPI_STATE_FOCUSED);
        },
        10s))
        << "the focus did not come back to the query text";
}

// With a target database given on the command line, the pending table
// reads each query's effect under its own column header.
class ScreenReaderWithTargetTest : public ScreenReaderTest {
protected:
    void SetUp() override {
        RawConnection(dir.file("queries.db"))
            .run(approvalTable("('1', 'DELETE FROM t WHERE id <= 10', 0), ('2', 'DELETE FROM t', 0)"));
        RawConnection(dir.file("target.db"))
            .run(
                "CREATE TABLE t(id INTEGER PRIMARY KEY);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                "INSERT INTO t SELECT i FROM n;");
        start({"--target", dir.file("target.db"), dir.file("queries.db")});
    }
};

TEST_F(ScreenReaderWithTargetTest, ThePendingTableReadsEachQuerysEffect) {
    const std::string moderate = "Orta";  // a DELETE with a WHERE
    const std::string high = "Yüksek";    // a DELETE of every row
    Screen last;
    eventually(
        [&] {
            last = read();
            return !last.tables.empty() && last.tables[0].rows.size() == 3 && last.tables[0].rows[1].size() == 4 &&
                   last.tables[0].rows[1][2].find("hesaplanıyor") == std::string::npos &&
                   last.tables[0].rows[2][2].find("hesaplanıyor") == std::string::npos;
        },
        30s);
    ASSERT_FALSE(last.tables.empty()) << ::testing::PrintToString(last);
    EXPECT_EQ(last.tables[0].rows,
              (std::vector<std::vector<std::string>>{{"SORGU", "RİSK", "ETKİ", "EYLEMLER"},
                                                     {"DELETE FROM t WHERE id <= 10", moderate, "10 satır", kDecisions},
                                                     {"DELETE FROM t", high, "tümü: 100", kDecisions}}));
}

// No button on any screen has a picture in its name.
TEST_F(ScreenReaderTest, NoButtonNameHasAPicture) {
    std::vector<std::string> names;
    const auto collect = [&] {
        Screen screen = read();
        names.insert(names.end(), screen.buttons.begin(), screen.buttons.end());
    };
    expectScreen(
        {.window = kTitle, .headings = {"Veritabanı Bağlantısı"}, .buttons = kConnectScreenButtons, .tables = {}});
    collect();
    press(kConnectButtons[0]);
    ASSERT_TRUE(eventually(
        [&] { return find(ATSPI_ROLE_PUSH_BUTTON, [](auto& n) { return n == "SELECT 3"; }) != nullptr; }, 30s));
    press("SELECT 1");
    ASSERT_TRUE(eventually([&] { return find(ATSPI_ROLE_DIALOG, [](auto&) { return true; }) != nullptr; }, 20s));
    collect();

    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_FALSE(hasPictograph(name)) << name;
}

}  // namespace
}  // namespace velmarin::testing
