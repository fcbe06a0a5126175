// The program itself, started as a user starts it in a folder that holds
// queries.db, connected by a real click on its default button, then ended by
// its window's close request, by Ctrl+Q typed while the page has the
// keyboard, or by an interrupt. Each way it ends with
// status 0 after closing its database handle. The file shows the close:
// SQLite removes a WAL database's -wal and -shm files when the last
// connection to it closes, and leaves them behind when a process just ends.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>

#include <unistd.h>

#include "palette.hpp"
#include "screenshot.hpp"
#include "support/app_fixture.hpp"
#include "support/child_process.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {
namespace {

namespace fs = std::filesystem;

// How many of process `pid`'s open file descriptors refer to `path`.
int descriptorsOf(pid_t pid, const fs::path& path) {
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        if (fs::read_symlink(fd.path(), error) == path) ++count;
    }
    return count;
}

// Standard error with the date and time taken off each log line; a line
// that does not start with them is kept whole.
std::string withoutStamps(const std::string& err) {
    static const std::regex stamp(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
    std::istringstream lines(err);
    std::string line, out;
    while (std::getline(lines, line)) out += std::regex_replace(line, stamp, "") + "\n";
    return out;
}

struct Ending {
    std::string name;
    enum class By { CloseRequest, ControlQ, Interrupt } by;
    friend void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }
};

class ProgramProcessTest : public ::testing::TestWithParam<Ending> {
protected:
    TempDir dir;
};

TEST_P(ProgramProcessTest, EndsWithStatusZeroAfterClosingTheDatabase) {
    const fs::path database = dir.path() / "queries.db";
    const fs::path wal = dir.path() / "queries.db-wal", shm = dir.path() / "queries.db-shm";
    RawConnection(database).run("PRAGMA journal_mode = WAL;" +
                                approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 1)"));
    ASSERT_FALSE(fs::exists(wal));
    movePointerTo(0, 0);
    const DisplayHold display(10s);
    ASSERT_TRUE(display.held()) << "the display takes no connections";

    // Standard error is compared whole below. Where at-spi2-core is installed
    // but no accessibility bus runs (as on a virtual display), GTK's bridge to
    // that bus writes a warning of its own there, so the program runs without
    // the bridge; the screen-reader test covers it.
    auto environment = ownUserFolders(dir);
    environment["NO_AT_BRIDGE"] = "1";
    ChildProcess velmarin({VELMARIN_EXECUTABLE}, dir.path().string(), environment);

    // The connection screen's one blue button, found on the screen; blue-700
    // if the pointer happens to rest on it.
    Box button;
    ASSERT_TRUE(eventually(
        [&] {
            button =
                Screenshot::take("program-connection-screen").boxOfColours({palette::kBlue600, palette::kBlue700}, 2);
            return button.width > 100;
        },
        30s))
        << velmarin.err();
    clickAt(int(button.centreX()), int(button.centreY()));

    // Connected, and listing: the file is open and its WAL is in use; the
    // review screen's green buttons show.
    ASSERT_TRUE(eventually([&] { return descriptorsOf(velmarin.pid(), database) > 0 && fs::exists(wal); }, 20s))
        << velmarin.err();
    EXPECT_TRUE(eventually(
        [&] {
            return Screenshot::take("program-review-screen")
                       .boxOfColours({palette::kGreen700, palette::kGreen800}, 2)
                       .width > 20;
        },
        20s));

    const bool interrupt = GetParam().by == Ending::By::Interrupt;
    switch (GetParam().by) {
        case Ending::By::CloseRequest:
            ASSERT_TRUE(requestWindowClose(velmarin.pid()));
            break;
        case Ending::By::ControlQ:
            // The click left the keyboard with the page, in the web view.
            ASSERT_TRUE(focusWindowOf(velmarin.pid()));
            typeChord({"Control_L", "q"});
            break;
        case Ending::By::Interrupt:
            ASSERT_EQ(::kill(velmarin.pid(), SIGINT), 0);
            break;
    }
    EXPECT_EQ(velmarin.wait(20s), 0) << velmarin.err();

    const std::string expected = "Attempting to connect to SQLite at: " + database.string() +
                                 "\nDB Connected successfully.\n" +
                                 (interrupt ? "\nCtrl+C detected. Shutting down...\n" : "");
    EXPECT_EQ(withoutStamps(velmarin.err()), expected);
    EXPECT_EQ(velmarin.out(), "");
    EXPECT_FALSE(fs::exists(wal)) << "the database handle was left open";
    EXPECT_FALSE(fs::exists(shm)) << "the database handle was left open";
    EXPECT_EQ(RawConnection(database).rows("SELECT id, approved FROM Approval ORDER BY id"),
              (std::vector<std::vector<Cell>>{{"1", "0"}, {"2", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Endings, ProgramProcessTest,
                         ::testing::Values(Ending{"WindowClosed", Ending::By::CloseRequest},
                                           Ending{"ControlQTyped", Ending::By::ControlQ},
                                           Ending{"Interrupted", Ending::By::Interrupt}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
