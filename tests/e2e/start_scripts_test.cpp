// The README's two commands, run as a new user runs them: scripts/run.sh in
// a fresh working folder, and scripts/demo.sh, with the build already made,
// so that the build each script starts with has nothing to do. The window
// each one opens is read through the accessibility bus. They pass only when
// the program the script starts is the one this build made, and its window
// shows what a user meets first: the connection screen, and the demo's
// queries. A move of the executable that the scripts do not follow fails
// here.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accessible_screen.hpp"
#include "support/child_process.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"

namespace velmarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kScripts = VELMARIN_SCRIPTS;
const std::string kTitle = "Kelvora Sorgu Onaylayıcı";

// What the window shows of its first screen, and which program shows it.
class StartScriptTest : public ::testing::Test {
protected:
    // Runs `script` with `arguments` in the fresh working folder, as a user
    // would, on this build's tree.
    void start(const std::string& script, const std::vector<std::string>& arguments = {}) {
        auto environment = ownUserFolders(dir);
        environment["NO_AT_BRIDGE"] = std::nullopt;
        environment["VELMARIN_BUILD_DIR"] = VELMARIN_BUILD_TREE;
        std::vector<std::string> argv{kScripts + "/" + script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        fs::create_directory(workingFolder);
        process = std::make_unique<ChildProcess>(argv, workingFolder.string(), environment);
        // The script ends in the program (exec), which then keeps its id;
        // a script that fails ends before any window shows.
        eventually(
            [&] {
                process->wait(0ms);
                return process->pid() < 0 || (application = applicationOf(process->pid())) != nullptr;
            },
            120s);
        ASSERT_TRUE(application) << script << " started no window on the accessibility bus\n"
                                 << process->out() << process->err();
        std::error_code error;
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(process->pid()) + "/exe", error),
                  fs::path(VELMARIN_EXECUTABLE))
            << script << " started another program than the one this build made";
    }

    // A program still running is ended as an interrupt ends it.
    void TearDown() override {
        if (!process || process->pid() < 0) return;
        ::kill(process->pid(), SIGINT);
        EXPECT_EQ(process->wait(20s), 0) << process->out() << process->err();
    }

    // Waits for the window to show a screen that `shows` accepts; on a
    // timeout the test fails showing what was read last.
    void expectScreen(const std::function<bool(const Screen&)>& shows) {
        Screen last;
        EXPECT_TRUE(eventually([&] { return shows(last = readScreen(application.get())); }, 30s))
            << ::testing::PrintToString(last);
    }

    TempDir dir;
    const fs::path workingFolder = dir.path() / "work";
    std::unique_ptr<ChildProcess> process;
    AccessibleRef application;
};

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A text as a table cell reads it: each run of spaces and line breaks as
// one space.
std::string asOneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    return line;
}

// A folder without queries.db: the screen offers only the file dialog.
TEST_F(StartScriptTest, RunOpensTheWindowOnTheConnectionScreen) {
    ASSERT_NO_FATAL_FAILURE(start("run.sh"));
    expectScreen([](const Screen& screen) {
        return screen.window == kTitle && holds(screen.headings, "Veritabanı Bağlantısı") &&
               holds(screen.buttons, "Farklı Veritabanı Seç...");
    });
}

TEST_F(StartScriptTest, DemoOpensTheWindowOnTheSampleQueries) {
    const fs::path folder = dir.path() / "demo";
    ASSERT_NO_FATAL_FAILURE(start("demo.sh", {folder.string()}));

    // The pending list's rows, each beginning with its query's text, the
    // sample's query of several lines among them.
    std::vector<std::string> pending;
    for (const auto& row : RawConnection((folder / "queries.db").string())
                               .rows("SELECT query FROM Approval WHERE approved = 0 ORDER BY id")) {
        pending.push_back(asOneLine(row.at(0).value_or("")));
    }
    ASSERT_GE(pending.size(), 3u);
    expectScreen([&](const Screen& screen) {
        if (screen.window != kTitle || screen.tables.empty()) return false;
        const Table& list = screen.tables.front();
        if (list.rows.size() != pending.size() + 1) return false;  // and its head
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (list.rows[i + 1].empty() || list.rows[i + 1][0] != pending[i]) return false;
        }
        return true;
    });
}

}  // namespace
}  // namespace velmarin::testing
