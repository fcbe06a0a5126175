// The list of recently connected files: kept across restarts (a new object
// on the same folder), newest first, five at most, written whole, and a
// damaged list ignored with a log line. Also App's part: each connection is
// remembered, only remembered files connect through ConnectRecentFile, and
// the page is told which ones are gone.

#include "app/recent_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/app_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

namespace fs = std::filesystem;
using testing::approvalTable;
using Paths = std::vector<std::string>;

class RecentFilesTest : public ::testing::Test {
protected:
    fs::path folder() const { return dir.path() / "state" / "velmarin"; }
    void writeList(const std::string& text) {
        fs::create_directories(folder());
        std::ofstream(folder() / "recent-files.json", std::ios::binary) << text;
    }

    testing::TempDir dir;
    testing::LogCapture log;
};

TEST_F(RecentFilesTest, SurvivesARestartNewestFirstWithoutRepeatsAndFiveAtMost) {
    {
        RecentFiles recent(folder());
        for (const char* name : {"a.db", "b.db", "c.db", "b.db", "d.db", "e.db", "f.db"}) recent.add(dir.file(name));
    }
    RecentFiles afterRestart(folder());
    EXPECT_EQ(afterRestart.load(),
              (Paths{dir.file("f.db"), dir.file("e.db"), dir.file("d.db"), dir.file("b.db"), dir.file("c.db")}));
    EXPECT_TRUE(afterRestart.contains(dir.file("b.db")));
    EXPECT_FALSE(afterRestart.contains(dir.file("a.db"))) << "the sixth newest is dropped";
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(RecentFilesTest, RemembersAbsoluteCleanPaths) {
    testing::WorkingDirectory inside(dir.path());
    RecentFiles recent(folder());
    recent.add("x/../queries.db");
    EXPECT_EQ(recent.load(), Paths{dir.file("queries.db")});
}

TEST_F(RecentFilesTest, WritesTheListWholeAndLeavesNoTemporaryFile) {
    RecentFiles recent(folder());
    recent.add(dir.file("a.db"));
    recent.add(dir.file("b.db"));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, Paths{"recent-files.json"});
    std::ifstream in(recent.file());
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json(Paths{dir.file("b.db"), dir.file("a.db")}));
}

TEST_F(RecentFilesTest, WithoutAFolderRemembersNothing) {
    RecentFiles nowhere;
    nowhere.add(dir.file("a.db"));
    EXPECT_TRUE(nowhere.load().empty());
}

TEST_F(RecentFilesTest, AFolderThatCannotBeMadeIsLoggedAndNothingElseHappens) {
    std::ofstream(dir.path() / "state") << "a file where the folder should be";
    RecentFiles recent(folder());
    recent.add(dir.file("a.db"));
    EXPECT_TRUE(recent.load().empty());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.messages()[0].starts_with("Cannot save the recent files list: cannot create "))
        << log.messages()[0];
}

struct DamagedCase {
    std::string name;
    std::string text;
    std::string reason;
    friend void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedList : public RecentFilesTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedList, IsIgnoredWithALogLineAndReplacedByTheNextConnection) {
    writeList(GetParam().text);
    RecentFiles recent(folder());
    EXPECT_TRUE(recent.load().empty());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "Ignoring the recent files list " + recent.file().string() + ": " + GetParam().reason);

    log.clear();
    recent.add(dir.file("a.db"));
    EXPECT_EQ(RecentFiles(folder()).load(), Paths{dir.file("a.db")});
    EXPECT_TRUE(log.messages().size() == 1u) << "the damaged list is read once more, before it is replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedList,
    ::testing::Values(DamagedCase{"CutShort", R"(["/a.db", "/b)", "not JSON"}, DamagedCase{"Empty", "", "not JSON"},
                      DamagedCase{"Binary", std::string("\0\x01\xff", 3), "not JSON"},
                      DamagedCase{"AnObject", R"({"files": ["/a.db"]})", "not a list"},
                      DamagedCase{"ANumberAmongThePaths", R"(["/a.db", 7])", "an entry is not a path"},
                      DamagedCase{"AnEmptyPath", R"(["/a.db", ""])", "an entry is not a path"}),
    [](const auto& info) { return info.param.name; });

class AppRecentFiles : public testing::AppFixture {
protected:
    AppRecentFiles() : remembering(dir.path() / "state") { remembering.startup(dialogs); }

    nlohmann::json recentOnPage() { return nlohmann::json::parse(*remembering.GetRecentFiles().text); }

    bool open(const std::string& path) { return testing::openAsRequested(remembering, path); }

    App remembering;
};

TEST_F(AppRecentFiles, RemembersEachConnectionAndTellsThePageWhichFilesAreGone) {
    const std::string kept = makeDatabase("kept.db", approvalTable("('1', 'q', 0)"));
    const std::string removed = makeDatabase("removed.db", approvalTable(""));
    ASSERT_TRUE(open(removed));
    ASSERT_TRUE(open(kept));
    std::filesystem::remove(removed);

    const auto entry = [&](const std::string& path, const char* name, bool exists) {
        nlohmann::json file = nlohmann::json::object();
        file["path"] = path;
        file["name"] = name;
        file["folder"] = dir.path().string();
        file["exists"] = exists;
        return file;
    };
    EXPECT_EQ(recentOnPage(),
              nlohmann::json::array({entry(kept, "kept.db", true), entry(removed, "removed.db", false)}));
}

TEST_F(AppRecentFiles, AFailedConnectionIsNotRemembered) {
    ASSERT_FALSE(open(dir.path().string()));  // a folder cannot be opened
    EXPECT_EQ(recentOnPage(), nlohmann::json::array());
}

TEST_F(AppRecentFiles, ConnectsOnlyFilesItRemembers) {
    const std::string known = makeDatabase("known.db", approvalTable("('1', 'q', 0)"));
    const std::string stranger = makeDatabase("stranger.db", approvalTable("('2', 's', 0)"));
    ASSERT_TRUE(open(known));
    log.clear();

    EXPECT_FALSE(remembering.ConnectRecentFile(stranger));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"ConnectRecentFile: not a recent file: " + stranger});
    EXPECT_EQ(*remembering.GetPendingQueries().text, R"([{"id":"1","query":"q","approved":0}])") << "still on known.db";

    EXPECT_TRUE(remembering.ConnectRecentFile(known));
}

TEST_F(AppRecentFiles, TakeOpenRequestConnectsTheRequestedFileOnceAndTellsOfARestoredPage) {
    const std::string requested = makeDatabase("asked.db", approvalTable("('1', 'q', 0)"));
    const auto take = [&] { return nlohmann::json::parse(*remembering.TakeOpenRequest().text); };

    EXPECT_EQ(take(), (nlohmann::json{{"connected", false}, {"restored", false}}));
    remembering.requestOpen(requested);
    EXPECT_EQ(take(), (nlohmann::json{{"connected", true}, {"restored", false}}));
    EXPECT_EQ(nlohmann::json::parse(*remembering.GetRecentFiles().text)[0]["path"], requested);
    EXPECT_EQ(take(), (nlohmann::json{{"connected", false}, {"restored", false}})) << "taken once";

    // After the renderer died the connection stays as it was.
    remembering.pageRestored();
    EXPECT_EQ(take(), (nlohmann::json{{"connected", true}, {"restored", true}}));
    EXPECT_EQ(take(), (nlohmann::json{{"connected", false}, {"restored", false}}));

    // A requested file that cannot be opened shows the connection error dialog.
    remembering.requestOpen(dir.path().string());
    EXPECT_EQ(take(), (nlohmann::json{{"connected", false}, {"restored", false}}));
    ASSERT_EQ(dialogs.messageDialogs().size(), 1u);
    EXPECT_EQ(dialogs.messageDialogs()[0].title, "Bağlantı Hatası");
}

}  // namespace
}  // namespace velmarin
