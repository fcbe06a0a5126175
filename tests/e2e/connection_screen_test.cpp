// The connection screen of the real page: with and without the default
// file, a cancelled pick, and leaving the review screen for a second
// connection that replaces the first.

#include <filesystem>
#include <thread>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

const std::string kDefaultButton = "Varsayılanı Yükle (queries.db)";
const std::string kPickButton = "Farklı Veritabanı Seç...";
// Under the connection card, as on every screen.
const std::string kShortcuts = "Kısayollar";
const std::string kAbout = "Hakkında";

using ConnectionScreenTest = ReviewWindowTest;

// The emoji in each button's span, in document order.
nlohmann::json buttonEmoji(Page& page) {
    return page.run(
        "return [...document.querySelectorAll('button')].map((b) => b.querySelector('span')?.textContent);");
}

TEST_F(ConnectionScreenTest, WithoutADefaultFileOffersOnlyThePick) {
    runProgram([&](Page& page) {
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
        EXPECT_EQ(page.run("return document.querySelector('p').textContent;"),
                  "İşlem yapmak için lütfen bir veritabanı seçin.");
        std::this_thread::sleep_for(1s);  // room for the page's question about the default file
        EXPECT_EQ(page.buttons(), (std::vector<std::string>{kPickButton, kShortcuts, kAbout}));
        EXPECT_EQ(buttonEmoji(page), nlohmann::json({"🔍", nullptr, nullptr}));
    });
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir.file("queries.db"))) << "looking for the file made it";
}

TEST_F(ConnectionScreenTest, WithADefaultFileOffersItFirst) {
    makeDatabase("queries.db", approvalTable(""));
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
        EXPECT_EQ(page.buttons(), (std::vector<std::string>{kDefaultButton, kPickButton, kShortcuts, kAbout}));
        EXPECT_EQ(buttonEmoji(page), nlohmann::json({"📂", "🔍", nullptr, nullptr}));
    });
    EXPECT_EQ(log.messages(), std::vector<std::string>{}) << "the offer alone connected";
}

TEST_F(ConnectionScreenTest, ACancelledPickLeavesTheScreenAsItWas) {
    runProgram([&](Page& page) {
        page.click(kPickButton);
        ASSERT_TRUE(eventually([&] { return dialogs.openFileDialogs().size() == 1; }));
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
        EXPECT_EQ(page.buttons(), (std::vector<std::string>{kPickButton, kShortcuts, kAbout}));
    });
    const shell::OpenFileDialogOptions asked = dialogs.openFileDialogs().at(0);
    EXPECT_EQ(asked.title, "SQLite Veritabanı Seç");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].displayName, "SQLite Veritabanları");
    EXPECT_EQ(asked.filters[0].pattern, "*.db;*.sqlite;*.sqlite3");
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
    EXPECT_EQ(log.messages(), std::vector<std::string>{});
}

TEST_F(ConnectionScreenTest, LeavingAndPickingAnotherFileMovesEveryActionToIt) {
    const std::string first = makeDatabase("queries.db", approvalTable("('1', 'in the first file', 0)"));
    std::filesystem::create_directory(dir.file("elsewhere"));
    const std::string second = makeDatabase("elsewhere/second.sqlite", approvalTable("('1', 'in the second file', 0)"));
    dialogs.answerOpenFile({second, ""});

    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        page.click(kDefaultButton);
        ASSERT_TRUE(page.waitForLists({"in the first file"}, {}));

        page.click("Çıkış / DB Değiştir");
        ASSERT_TRUE(page.controller().waitForLoads(2, 20s));
        ASSERT_TRUE(page.waitFor("buttonsLabelled(" + nlohmann::json(kDefaultButton).dump() + ").length === 1"));
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
        EXPECT_EQ(page.buttons(), (std::vector<std::string>{kDefaultButton, kPickButton, kShortcuts, kAbout}));

        page.click(kPickButton);
        ASSERT_TRUE(page.waitForLists({"in the second file"}, {}));
        page.clickInRow("in the second file", "Onayla");
        ASSERT_TRUE(page.waitForLists({}, {{"in the second file", "1"}}));
    });
    EXPECT_EQ(read(second, "SELECT approved FROM Approval"), (std::vector<std::vector<Cell>>{{"1"}}));
    EXPECT_EQ(read(first, "SELECT approved FROM Approval"), (std::vector<std::vector<Cell>>{{"0"}}));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "Attempting to connect to SQLite at: " + first, "DB Connected successfully.",
                                  "Attempting to connect to SQLite at: " + second, "DB Connected successfully."}));
}

}  // namespace
}  // namespace velmarin::testing
