// The shell as a process: interrupts, a crashed web process, a page tree
// without index.html, a failed start; exit statuses and what reaches
// standard error.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "support/app_fixture.hpp"
#include "support/child_process.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"
#include "support/temp_dir.hpp"
#include "support/user_folders.hpp"

namespace velmarin::testing {
namespace {

using namespace std::chrono_literals;

// The leading newline belongs to the expected text, as some tests compare the whole of standard
// error with this.
const std::string kNotice = "\nCtrl+C detected. Shutting down...\n";
const std::string kWebProcess = "WebKitWebProces";  // the kernel keeps 15 characters

// Runs a program as a child in a temporary folder of its own, so that real signals, exit statuses
// and output can be checked. Tests hold the child as a local of the test body, so it is destroyed
// before the folder, which is a member here.
class ProcessTest : public ::testing::Test {
protected:
    // Entries passed in environment win over the defaults: merge and emplace both leave a key that
    // is already there alone. The test with an unusable data folder relies on this for its
    // XDG_DATA_HOME.
    ChildProcess start(const std::string& program, const std::vector<std::string>& args = {},
                       std::map<std::string, std::optional<std::string>> environment = {}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        environment.merge(ownUserFolders(dir));
        // These tests compare standard error whole. Where at-spi2-core is
        // installed but no accessibility bus runs (as on a virtual display),
        // GTK's bridge to that bus writes a warning of its own there, so the
        // child runs without the bridge; the screen-reader test covers it.
        environment.emplace("NO_AT_BRIDGE", "1");
        return ChildProcess(argv, dir.path().string(), environment);
    }

    // Waits until the web view's process runs below `process`.
    static std::vector<pid_t> webProcessesOf(const ChildProcess& process) {
        std::vector<pid_t> found;
        // The predicate fills found on each try, so the last look is what gets returned. On a
        // timeout that is an empty list and not a failure; a caller that needs a process must
        // check for it.
        eventually([&] { return !(found = descendantsNamed(process.pid(), kWebProcess)).empty(); }, 20s);
        return found;
    }

    TempDir dir;
};

TEST_F(ProcessTest, AnInterruptClosesTheWindowShutsDownOnceAndExitsZero) {
    RawConnection(dir.file("queries.db")).run(approvalTable("('1', 'q', 0)"));
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"interrupt"});
    ASSERT_TRUE(harness.waitForLine("ready", 30s)) << harness.out() << harness.err();
    ASSERT_NE(harness.out().find("connected: true\n"), std::string::npos) << harness.out();

    ::kill(harness.pid(), SIGINT);
    EXPECT_EQ(harness.wait(20s), 0) << harness.err();
    // The connection's log lines come first, then the notice, written whole.
    EXPECT_TRUE(harness.err().ends_with("DB Connected successfully.\n" + kNotice)) << harness.err();
    // The harness counts its own open descriptors just before and just after the application's
    // shut-down, so 1 then 0 shows that the shut-down itself closed the connection.
    EXPECT_NE(harness.out().find("shutdown 1: descriptors to queries.db before 1, after 0\n"), std::string::npos)
        << harness.out();
    // The harness numbers each run of the shut-down handler, so a second run would show up as this
    // line.
    EXPECT_EQ(harness.out().find("shutdown 2"), std::string::npos) << harness.out();
    EXPECT_NE(harness.out().find("exit status 0\n"), std::string::npos) << harness.out();
}

TEST_F(ProcessTest, ClosingWhileListingsWaitOnAnotherProcessLockEndsThemAndExitsZero) {
    const std::string file = dir.file("queries.db");
    RawConnection other(file);
    other.run(approvalTable("('1', 'q', 0)"));
    // Held until the end: readers wait for it, for up to ten minutes in
    // this harness, so only interrupting them lets the close end in time.
    other.run("BEGIN EXCLUSIVE; INSERT INTO Approval VALUES ('2', 'q', 0)");
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"locked"});
    // By this line the page has started 12 listings and the harness has given them a second to
    // reach the lock.
    ASSERT_TRUE(harness.waitForLine("ready", 60s)) << harness.out() << harness.err();
    ASSERT_NE(harness.out().find("connected: true\n"), std::string::npos) << harness.out();

    ::kill(harness.pid(), SIGINT);
    EXPECT_EQ(harness.wait(60s), 0) << harness.out() << harness.err();
    // Only the start of the line is matched. The count that must be zero is the one taken after
    // run has returned, when the calls have ended.
    EXPECT_NE(harness.out().find("shutdown 1:"), std::string::npos) << harness.out();
    EXPECT_NE(harness.out().find("exit status 0\ndescriptors to queries.db after run: 0\n"), std::string::npos)
        << harness.out();
    // Gives up the exclusive lock before a new connection reads the file. The uncommitted row '2'
    // goes with it, so only '1' may be left.
    other.run("ROLLBACK");
    EXPECT_EQ(RawConnection(file).rows("SELECT id FROM Approval"), (std::vector<std::vector<Cell>>{{"1"}}));
}

// The parameter is the number of the signal to send.
class TerminationTest : public ProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationTest, IsHandledLikeAnInterrupt) {
    // This mode loads the page but connects no database, so no connection log lines precede the
    // notice and standard error can be compared whole.
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"crash"});
    ASSERT_TRUE(harness.waitForLine("ready", 30s)) << harness.out() << harness.err();
    ::kill(harness.pid(), GetParam());
    EXPECT_EQ(harness.wait(20s), 0) << harness.err();
    EXPECT_EQ(harness.err(), kNotice);
    EXPECT_NE(harness.out().find("shutdown 1:"), std::string::npos) << harness.out();
}

// The name function calls everything but SIGTERM "SIGHUP". A third signal needs a name of its own
// here, since the test framework rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP"); });

TEST_F(ProcessTest, TheProgramItselfStopsOnAnInterruptWithExitStatusZero) {
    ChildProcess velmarin = start(VELMARIN_EXECUTABLE);
    // The program itself prints no "ready" line, so a running web process is the sign that it has
    // come far enough to be interrupted.
    ASSERT_FALSE(webProcessesOf(velmarin).empty()) << velmarin.err();
    ::kill(velmarin.pid(), SIGINT);
    EXPECT_EQ(velmarin.wait(20s), 0);
    EXPECT_EQ(velmarin.err(), kNotice);
    EXPECT_EQ(velmarin.out(), "");
}

TEST_F(ProcessTest, AFailedStartIsReportedOnOneLineWithExitStatusZero) {
    // Both variables have to go, as either could lead GTK to a display.
    ChildProcess velmarin =
        start(VELMARIN_EXECUTABLE, {}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(velmarin.wait(20s), 0);
    EXPECT_EQ(velmarin.err(), "Error: cannot open the display\n");
}

// One argument with its expected answer. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores. An empty outStart or errStart means that the stream must
// stay empty.
struct CommandLineCase {
    std::string name;
    std::string argument;
    int exitStatus;
    std::string outStart, errStart;
    friend void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }
};

class CommandLineProcessTest : public ProcessTest, public ::testing::WithParamInterface<CommandLineCase> {};

// Answered before any window, so without a display.
TEST_P(CommandLineProcessTest, AnswersAndExitsTheGnuWay) {
    ChildProcess velmarin = start(VELMARIN_EXECUTABLE, {GetParam().argument},
                                  {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(velmarin.wait(20s), GetParam().exitStatus);
    EXPECT_TRUE(velmarin.out().starts_with(GetParam().outStart)) << velmarin.out();
    EXPECT_TRUE(velmarin.err().starts_with(GetParam().errStart)) << velmarin.err();
    // Every text starts with an empty string, so the prefix checks above pass for any output when
    // nothing is expected. Comparing emptiness catches stray output on the other stream.
    EXPECT_EQ(velmarin.out().empty(), GetParam().outStart.empty()) << velmarin.out();
    EXPECT_EQ(velmarin.err().empty(), GetParam().errStart.empty()) << velmarin.err();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineProcessTest,
    ::testing::Values(CommandLineCase{"Help", "--help", 0, "Usage:\n  velmarin [OPTION…] [FILE]\n", ""},
                      CommandLineCase{"Version", "--version", 0, "velmarin 1.0.0\n", ""},
                      CommandLineCase{"UnknownOption", "--bogus", 2, "",
                                      "velmarin: Unknown option --bogus\nUsage: velmarin [OPTION…] [FILE]\n"}),
    [](const auto& info) { return info.param.name; });

// The page's first load comes before "ready", so the first two kills lead to loads 2 and 3 and the
// third ends the program. All three must fall within one minute, or the third would bring another
// reload.
TEST_F(ProcessTest, ACrashedWebProcessReloadsThePageTwiceAMinuteThenBringsTheErrorBoxAndExitStatus255) {
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"crash"});
    ASSERT_TRUE(harness.waitForLine("ready", 30s)) << harness.out() << harness.err();
    for (int load = 2; load <= 3; ++load) {
        for (pid_t web : webProcessesOf(harness)) ::kill(web, SIGKILL);
        // Waiting for the new load before the next kill makes each round hit a fresh web process
        // and count as a separate death.
        ASSERT_TRUE(harness.waitForLine("loaded " + std::to_string(load), 30s)) << harness.out() << harness.err();
    }
    EXPECT_EQ(harness.out().find("message dialog"), std::string::npos) << harness.out();
    // One log line for each of the two reloads and nothing else.
    EXPECT_EQ(std::count(harness.err().begin(), harness.err().end(), '\n'), 2) << harness.err();
    EXPECT_NE(harness.err().find(" The page's renderer process ended; loading the page again\n"), std::string::npos)
        << harness.err();

    for (pid_t web : webProcessesOf(harness)) ::kill(web, SIGKILL);
    EXPECT_EQ(harness.wait(20s), 255) << harness.err();
    EXPECT_NE(harness.out().find("message dialog: Hata | Web görünümünün işlemi çöktü; uygulamanın yeniden "
                                 "başlatılması gerekiyor. | window shown\n"),
              std::string::npos)
        << harness.out();
    EXPECT_EQ(harness.out().find("shutdown"), std::string::npos) << "shut-down ran after a crash";
    // The status came back from run, after the window and its calls ended.
    EXPECT_NE(harness.out().find("exit status 255\n"), std::string::npos) << harness.out();
}

// A failure nothing else handled reaches the entry, which ends the process
// with one log line and a failure status, once the page's calls have ended.
TEST_F(ProcessTest, AFailureNothingHandledEndsTheProcessWithOneLogLineAndStatusOne) {
    // The harness closes the window itself once the page has loaded, so the test sends no signal
    // and waits only for the end.
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"failing-shutdown"});
    EXPECT_EQ(harness.wait(30s), 1) << harness.out() << harness.err();
    EXPECT_TRUE(
        harness.err().ends_with(" The program ended on a failure nothing else handled: the shut-down went wrong\n"))
        << harness.err();
    EXPECT_EQ(std::count(harness.err().begin(), harness.err().end(), '\n'), 1) << harness.err();
    EXPECT_NE(harness.out().find("shutdown 1:"), std::string::npos) << harness.out();
    EXPECT_NE(harness.out().find("exit status 1\n"), std::string::npos) << harness.out();
}

// Here a single death ends the program with 255, with no reload as after a finished load. The
// window must be showing when the error box comes, although the page never finished loading.
TEST_F(ProcessTest, AWebProcessGoneBeforeTheFirstLoadShowsTheWindow) {
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"hang"});
    ASSERT_TRUE(harness.waitForLine("ready", 30s)) << harness.out() << harness.err();
    const std::vector<pid_t> web = webProcessesOf(harness);
    // Without a process to kill, the loop below would do nothing and the test would fail only
    // later, at the exit status.
    ASSERT_FALSE(web.empty());
    std::this_thread::sleep_for(300ms);  // room for the page's endless script to start
    for (pid_t each : web) ::kill(each, SIGKILL);
    EXPECT_EQ(harness.wait(20s), 255) << harness.err();
    EXPECT_NE(harness.out().find("| window shown\n"), std::string::npos) << harness.out();
}

TEST_F(ProcessTest, APageTreeWithoutIndexEndsTheProcessWithOneLogLine) {
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"no-index"});
    EXPECT_EQ(harness.wait(20s), 1);
    EXPECT_TRUE(harness.err().ends_with(" No index.html found in the page files\n")) << harness.err();
    EXPECT_EQ(std::count(harness.err().begin(), harness.err().end(), '\n'), 1) << harness.err();
    // The harness prints its closing lines only if a window was made, so empty output shows that
    // the start ended before that.
    EXPECT_EQ(harness.out(), "") << "the window was made";
}

TEST_F(ProcessTest, AnUnusableDataFolderEndsTheProcessWithStatusOne) {
    // A regular file where the data folder should be, so no folder can be created below it. The
    // temporary stream closes at the end of this statement, before the child starts.
    std::ofstream(dir.file("not-a-folder")) << "x";
    ChildProcess harness = start(VELMARIN_SHELL_HARNESS, {"crash"}, {{"XDG_DATA_HOME", dir.file("not-a-folder")}});
    EXPECT_EQ(harness.wait(20s), 1);
    EXPECT_NE(harness.err().find("Cannot create the web view's data folder"), std::string::npos) << harness.err();
    EXPECT_EQ(harness.out(), "");
}

}  // namespace
}  // namespace velmarin::testing
