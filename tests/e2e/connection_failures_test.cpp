// Connecting to what is not a usable database, from the real page: paths
// that cannot be opened bring the error dialog and keep the connection
// screen; a file that is not a database, or one locked by another
// connection, connects and shows its fault in a notice above the lists and
// in the log, never as an empty queue alone.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

const std::string kDefaultButton = "Varsayılanı Yükle (queries.db)";
const std::string kPickButton = "Farklı Veritabanı Seç...";
const std::string kUnopenable = "unable to open database file (14)";
const std::string kNotRefreshed = "Listeler yenilenemedi.";

struct UnopenablePath {
    std::string name;
    std::string path;  // inside the working directory
    bool makeFolder;   // a folder stands at the path
    bool viaDefault;   // reached with the default button, else picked
    friend void PrintTo(const UnopenablePath& c, std::ostream* out) { *out << c.name; }
};

class UnopenablePathTest : public ReviewWindowTest, public ::testing::WithParamInterface<UnopenablePath> {};

TEST_P(UnopenablePathTest, BringsTheErrorDialogAndKeepsTheConnectionScreen) {
    const UnopenablePath& c = GetParam();
    const std::string path = dir.file(c.path);
    if (c.makeFolder) std::filesystem::create_directory(path);
    dialogs.answerOpenFile({path, ""});

    runProgram([&](Page& page) {
        const std::string button = c.viaDefault ? kDefaultButton : kPickButton;
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(button).dump() + ").length === 1"));
        page.click(button);
        ASSERT_TRUE(eventually([&] { return dialogs.messageDialogs().size() == 1; }));
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
        // The reviewer may try again at once.
        page.click(button);
        EXPECT_TRUE(eventually([&] { return dialogs.messageDialogs().size() == 2; }));
    });
    const std::string dialog = "error | Bağlantı Hatası | Veritabanına erişilemedi: " + kUnopenable;
    EXPECT_EQ(errorDialogs(), (std::vector<std::string>{dialog, dialog}));
    const std::vector<std::string> attempt{"Attempting to connect to SQLite at: " + path,
                                           "db.Ping error: " + kUnopenable};
    std::vector<std::string> twice = attempt;
    twice.insert(twice.end(), attempt.begin(), attempt.end());
    EXPECT_EQ(log.messages(), twice);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnopenablePathTest,
                         ::testing::Values(UnopenablePath{"PickedFolder", "folder.db", true, false},
                                           UnopenablePath{"PickedFileInAMissingFolder", "missing/q.db", false, false},
                                           UnopenablePath{"DefaultFolder", "queries.db", true, true}),
                         [](const auto& info) { return info.param.name; });

using ConnectionFaultTest = ReviewWindowTest;

TEST_F(ConnectionFaultTest, AFileThatIsNotADatabaseConnectsAndSaysWhyItListsNothing) {
    const std::string path = dir.file("notes.db");
    const std::string notes = "These are notes, not a database.\n";
    std::ofstream(path) << notes;
    dialogs.answerOpenFile({path, ""});

    runProgram([&](Page& page) {
        page.click(kPickButton);
        ASSERT_TRUE(page.waitFor("document.querySelector('h1').textContent === 'Onay Bekleyen Sorgular'"));
        ASSERT_TRUE(eventually([&] { return log.messages().size() >= 4; }));
        EXPECT_TRUE(page.waitFor("document.querySelector('[role=alert]') !== null"));
        EXPECT_EQ(page.notices(),
                  (std::vector<std::pair<std::string, std::string>>{{kNotRefreshed, "file is not a database (26)"}}));
        EXPECT_EQ(page.emptyText(0), "Bekleyen sorgu yok");
        EXPECT_EQ(page.emptyText(1), "Veri yok");

        // Leaving stops the refreshes: no listing is tried any more.
        page.click("Çıkış / DB Değiştir");
        ASSERT_TRUE(page.controller().waitForLoads(2, 20s));
        const std::size_t linesWhenLeft = log.messages().size();
        std::this_thread::sleep_for(6s);
        EXPECT_EQ(log.messages().size(), linesWhenLeft) << "a listing ran after leaving";
    });
    const std::vector<std::string> messages = log.messages();
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Attempting to connect to SQLite at: " + path);
    EXPECT_EQ(messages[1], "DB Connected successfully.");
    for (std::size_t i = 2; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i], "Query Error: file is not a database (26)");
    }
    EXPECT_EQ(messages.size() % 2, 0u) << "each refresh tries both listings";
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
    std::ifstream after(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), notes) << "the file was changed";
}

TEST_F(ConnectionFaultTest, AFileLockedByAnotherConnectionSaysWhyItListsNothingUntilTheLockIsGone) {
    const std::string path = makeDatabase("queries.db", approvalTable("('1', 'waiting', 0), ('2', 'done', 1)"));
    auto other = std::make_unique<RawConnection>(path);
    other->run("BEGIN EXCLUSIVE");

    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        page.click(kDefaultButton);
        ASSERT_TRUE(page.waitFor("document.querySelector('h1').textContent === 'Onay Bekleyen Sorgular'"));
        // The listing waits a while for the lock, then fails, and the page
        // says so.
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=alert]') !== null", 20s)) << page.text();
        EXPECT_EQ(page.notices(), (std::vector<std::pair<std::string, std::string>>{
                                      {kNotRefreshed, "database is locked (5) (SQLITE_BUSY)"}}));

        other->run("ROLLBACK");
        EXPECT_TRUE(page.waitForLists({"waiting"}, {{"done", "2"}}, 5000ms + 5000ms + 1500ms));
        EXPECT_EQ(page.notices(), (std::vector<std::pair<std::string, std::string>>{}));
    });
    const std::vector<std::string> messages = log.messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Attempting to connect to SQLite at: " + path);
    EXPECT_EQ(messages[1], "DB Connected successfully.");
    // Every refresh meets the lock at its pending listing, after waiting
    // for it, and asks for nothing more.
    for (std::size_t i = 2; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i], "Query Error: database is locked (5) (SQLITE_BUSY)");
    }
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velmarin::testing
