// The program as a desktop user lives with it: started on a file, started
// again with another, its recent files across restarts, the notice of new
// queries while its window is behind others, and its page surviving the
// renderer. The window runs here, the real shell with the real App and the
// embedded page, on a session bus and in user folders of this test's own;
// later starts are the real executable.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "decisions/decision_log.hpp"
#include "desktop/window_options.hpp"
#include "private_session.hpp"
#include "review_window.hpp"
#include "support/child_process.hpp"

namespace velmarin::testing {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] const auto* const kSession = ::testing::AddGlobalTestEnvironment(new PrivateSession);

// Takes the keyboard focus from every window of the display, as a click on
// another program's window would.
void focusElsewhere() {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DesktopTest : public ReviewWindowTest {
protected:
    // The program's window with an App that keeps its recent files in the
    // session's state folder, as the entry makes it.
    int runDesktop(const std::vector<std::string>& commandLine, const std::function<void(Page&)>& drive) {
        arguments = commandLine;
        return runWindow(windowOptions(desktopApp), [&](shell::gtk::testing::Controller& controller) {
            Page page(controller);
            if (!page.waitUntilShown()) {
                ADD_FAILURE() << "the window did not show";
                return;
            }
            drive(page);
        });
    }

    // A later start of the program, on the same session.
    ChildProcess startAgain(const std::vector<std::string>& args) {
        std::vector<std::string> argv{VELMARIN_EXECUTABLE};
        argv.insert(argv.end(), args.begin(), args.end());
        return ChildProcess(argv, dir.path().string(), {{"NO_AT_BRIDGE", "1"}});
    }

    fs::path recentList() const { return PrivateSession::home() / "state" / "velmarin" / "recent-files.json"; }

    // Where the program keeps its files, in the private session's folders.
    App desktopApp{fs::path(shell::userStateFolder()) / "velmarin", decisions::defaultLogPath()};
};

TEST_F(DesktopTest, AFileOnTheCommandLineShowsItsRowsAndIsRemembered) {
    const std::string file = makeDatabase("kuyruk.db", approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 1)"));
    runDesktop({"velmarin", file}, [&](Page& page) {
        EXPECT_TRUE(page.waitForLists({"SELECT 1"}, {{"SELECT 2", "2"}})) << page.text();
        EXPECT_EQ(page.heading(), "Onay Bekleyen Sorgular");
    });
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
    EXPECT_EQ(readFile(recentList()), "[\n  \"" + file + "\"\n]\n");
    // GTK's recent-files manager, as the desktop's own lists read it.
    EXPECT_TRUE(eventually(
        [&] {
            return readFile(PrivateSession::home() / "data" / "recently-used.xbel").find("kuyruk.db") !=
                   std::string::npos;
        },
        10s));
}

TEST_F(DesktopTest, ATargetOnTheCommandLineIsNamedAndKeptForItsFile) {
    const std::string file = makeDatabase("kuyruk.db", approvalTable("('1', 'DELETE FROM t', 0)"));
    const std::string target = makeDatabase("orders.db", "CREATE TABLE t(id); INSERT INTO t VALUES (1), (2);");
    runDesktop({"velmarin", "--target", target, file}, [&](Page& page) {
        EXPECT_TRUE(page.waitForLists({"DELETE FROM t"}, {})) << page.text();
        EXPECT_TRUE(page.waitFor("document.body.textContent.includes('Hedef: orders.db')")) << page.text();
    });
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
    EXPECT_NE(readFile(recentList().parent_path() / "targets.json").find(target), std::string::npos);
}

TEST_F(DesktopTest, AFileThatCannotBeOpenedShowsTheConnectionErrorAsAPickWould) {
    runDesktop({"velmarin", dir.path().string()}, [&](Page& page) {
        EXPECT_TRUE(dialogs.waitUntilClosed(1));
        EXPECT_EQ(page.heading(), "Veritabanı Bağlantısı");
    });
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{"error | Bağlantı Hatası | Veritabanına erişilemedi: "
                                                       "unable to open database file (14)"});
}

TEST_F(DesktopTest, ASecondStartHandsItsFileToTheRunningWindowAndExitsZero) {
    const std::string first = makeDatabase("first.db", approvalTable("('1', 'SELECT first', 0)"));
    const std::string second = makeDatabase("second.db", approvalTable("('1', 'SELECT second', 0)"));
    // The connected file as the review screen names it: its name, and its
    // full path as tooltip and accessible name; the window's title stays.
    const auto named = [](Page& page) {
        return page.run(
            "const note = document.querySelector('main [role=note]');"
            "return note ? [note.textContent, note.title, note.getAttribute('aria-label')] : null;");
    };
    const auto namedAs = [](const std::string& path) {
        return nlohmann::json({fs::path(path).filename().string(), path, "Bağlı dosya: " + path});
    };
    runDesktop({"velmarin", first}, [&](Page& page) {
        ASSERT_TRUE(page.waitForLists({"SELECT first"}, {})) << page.text();
        ASSERT_TRUE(page.waitFor("document.querySelector('main [role=note]') !== null")) << page.text();
        EXPECT_EQ(named(page), namedAs(first));
        EXPECT_EQ(page.controller().geometry().title, "Kelvora Sorgu Onaylayıcı");
        focusElsewhere();
        ASSERT_TRUE(eventually([&] { return !page.controller().geometry().active; }));

        // Started from another folder, with a relative name.
        ChildProcess again = startAgain({"second.db"});
        EXPECT_EQ(again.wait(30s), 0) << again.err();
        EXPECT_EQ(again.out(), "");
        EXPECT_EQ(again.err(), "");
        EXPECT_TRUE(page.waitForLists({"SELECT second"}, {}, 20s)) << page.text();
        EXPECT_TRUE(page.waitFor("document.querySelector('main [role=note]')?.textContent === 'second.db'"))
            << page.text();
        EXPECT_EQ(named(page), namedAs(second));
        EXPECT_EQ(page.controller().geometry().title, "Kelvora Sorgu Onaylayıcı");
        EXPECT_TRUE(eventually([&] { return page.controller().geometry().active; })) << "the window was not presented";

        // Without a file, a later start only presents the window.
        focusElsewhere();
        ASSERT_TRUE(eventually([&] { return !page.controller().geometry().active; }));
        ChildProcess plain = startAgain({});
        EXPECT_EQ(plain.wait(30s), 0) << plain.err();
        EXPECT_TRUE(eventually([&] { return page.controller().geometry().active; })) << "the window was not presented";
        EXPECT_TRUE(page.waitForLists({"SELECT second"}, {}));
    });
    // The second file was connected last: it is remembered first.
    EXPECT_EQ(readFile(recentList()), "[\n  \"" + second + "\",\n  \"" + first + "\"\n]\n");
}

TEST_F(DesktopTest, RecentFilesSurviveARestartConnectWithOneClickAndADamagedListIsIgnored) {
    const std::string earlier = makeDatabase("earlier.db", approvalTable("('1', 'SELECT earlier', 0)"));
    const std::string gone = makeDatabase("gone.db", approvalTable(""));
    // An earlier run of the program, ended as a user ends it.
    for (const std::string& file : {gone, earlier}) {
        ChildProcess before = startAgain({file});
        ASSERT_TRUE(eventually([&] { return readFile(recentList()).find(file) != std::string::npos; }, 30s))
            << before.err();
        ::kill(before.pid(), SIGINT);
        ASSERT_EQ(before.wait(20s), 0) << before.err();
    }
    fs::remove(gone);

    runDesktop({}, [&](Page& page) {
        // The list arrives with its own call after the heading shows.
        ASSERT_TRUE(page.waitFor("document.querySelectorAll('li button').length === 2")) << page.text();
        const nlohmann::json shown = page.run(R"(
            return [...document.querySelectorAll('li button')].map((b) =>
                [...b.children].map((line) => line.textContent).concat([b.disabled]));)");
        EXPECT_EQ(shown, nlohmann::json::array({
                             {"earlier.db", dir.path().string(), false},
                             {"gone.db", dir.path().string() + " · Dosya bulunamadı", true},
                         }));
        page.run("document.querySelector('li button').click();");
        EXPECT_TRUE(page.waitForLists({"SELECT earlier"}, {})) << page.text();

        // A list damaged meanwhile is ignored when the connection screen
        // comes back, with a log line.
        std::ofstream(recentList(), std::ios::trunc) << "[\"/cut short";
        log.clear();
        page.click("Çıkış / DB Değiştir");
        ASSERT_TRUE(page.waitFor("document.querySelector('h1').textContent === 'Veritabanı Bağlantısı'"));
        EXPECT_TRUE(page.waitFor("document.readyState === 'complete'"));
        std::this_thread::sleep_for(500ms);  // room for the list's answer
        EXPECT_EQ(page.run("return document.querySelectorAll('li').length;"), 0);
    });
    const std::vector<std::string> messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Ignoring the recent files list " + recentList().string() + ": not JSON"),
              messages.end())
        << ::testing::PrintToString(messages);
}

TEST_F(DesktopTest, RowsArrivingWhileTheWindowIsUnfocusedBringOneNotificationReplacedNotStacked) {
    NotificationRecorder recorder;
    const std::string file = makeDatabase("queue.db", approvalTable("('1', 'SELECT 1', 0)"));
    runDesktop({"velmarin", file}, [&](Page& page) {
        ASSERT_TRUE(page.waitForLists({"SELECT 1"}, {})) << page.text();

        // Focused: a new row is seen on the screen, and told nowhere else.
        page.run("document.querySelector('button').focus();");
        RawConnection(file).run("INSERT INTO Approval VALUES ('2', 'SELECT 2', 0)");
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2"}, {}, 20s));

        focusElsewhere();
        ASSERT_TRUE(eventually([&] { return !page.controller().geometry().active; }));
        RawConnection(file).run("INSERT INTO Approval VALUES ('3', 'SELECT 3', 0)");
        ASSERT_TRUE(recorder.waitForNotifications(1, 20s));
        EXPECT_TRUE(page.controller().geometry().urgent);

        // A second row within the minute is told by replacing the notice,
        // once the minute is up.
        RawConnection(file).run("INSERT INTO Approval VALUES ('4', 'SELECT 4', 0)");
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2", "SELECT 3", "SELECT 4"}, {}, 20s));
        EXPECT_EQ(recorder.notifications().size(), 1u);
        ASSERT_TRUE(recorder.waitForNotifications(2, 80s));
        std::this_thread::sleep_for(6s);  // another refresh or more: still nothing new to tell
        const std::vector<Notification> told = recorder.notifications();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0].summary, "1 yeni sorgu onay bekliyor");
        EXPECT_EQ(told[0].replacesId, 0u);
        EXPECT_EQ(told[1].summary, "2 yeni sorgu onay bekliyor");
        EXPECT_EQ(told[1].replacesId, told[0].id);

        // A click on it presents the window, which then is no longer urgent.
        recorder.click(told[1].id);
        EXPECT_TRUE(eventually([&] { return page.controller().geometry().active; }, 20s));
        EXPECT_TRUE(eventually([&] { return !page.controller().geometry().urgent; }));
        EXPECT_EQ(recorder.notifications().size(), 2u);
    });
}

TEST_F(DesktopTest, FocusingTheWindowWithdrawsTheNoticeAndEndsTheUrgency) {
    NotificationRecorder recorder;
    const std::string file = makeDatabase("queue.db", approvalTable("('1', 'SELECT 1', 0)"));
    runDesktop({"velmarin", file}, [&](Page& page) {
        ASSERT_TRUE(page.waitForLists({"SELECT 1"}, {})) << page.text();
        focusElsewhere();
        ASSERT_TRUE(eventually([&] { return !page.controller().geometry().active; }));
        RawConnection(file).run("INSERT INTO Approval VALUES ('2', 'SELECT 2', 0), ('3', 'SELECT 3', 0)");
        ASSERT_TRUE(recorder.waitForNotifications(1, 20s));
        EXPECT_EQ(recorder.notifications()[0].summary, "2 yeni sorgu onay bekliyor");
        EXPECT_TRUE(page.controller().geometry().urgent);

        // The user comes back to the window, here by starting the program again.
        ChildProcess again = startAgain({});
        EXPECT_EQ(again.wait(30s), 0) << again.err();
        EXPECT_TRUE(eventually([&] { return page.controller().geometry().active; }));
        EXPECT_TRUE(eventually([&] { return !page.controller().geometry().urgent; }));
        EXPECT_TRUE(eventually([&] { return !recorder.closed().empty(); }));
        EXPECT_EQ(recorder.closed(), std::vector<std::uint32_t>{recorder.notifications()[0].id});
    });
}

TEST_F(DesktopTest, WithoutANotificationServiceNothingFails) {
    const std::string file = makeDatabase("queue.db", approvalTable("('1', 'SELECT 1', 0)"));
    runDesktop({"velmarin", file}, [&](Page& page) {
        ASSERT_TRUE(page.waitForLists({"SELECT 1"}, {})) << page.text();
        focusElsewhere();
        ASSERT_TRUE(eventually([&] { return !page.controller().geometry().active; }));
        RawConnection(file).run("INSERT INTO Approval VALUES ('2', 'SELECT 2', 0)");
        EXPECT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2"}, {}, 20s));
        EXPECT_TRUE(eventually([&] { return page.controller().geometry().urgent; }));
        page.clickInRow("SELECT 1", "Onayla");
        EXPECT_TRUE(page.waitForLists({"SELECT 2"}, {{"SELECT 1", "1"}}));
    });
}

TEST_F(DesktopTest, KillingTheWebProcessLoadsThePageAgainWithTheConnectionKept) {
    const std::string file = makeDatabase("queue.db", approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 0)"));
    runDesktop({"velmarin", file}, [&](Page& page) {
        ASSERT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2"}, {})) << page.text();
        const std::vector<pid_t> web = descendantsNamed(::getpid(), "WebKitWebProces");
        ASSERT_FALSE(web.empty());
        for (pid_t each : web) ::kill(each, SIGKILL);

        ASSERT_TRUE(page.controller().waitForLoads(2, 30s));
        EXPECT_TRUE(page.waitForLists({"SELECT 1", "SELECT 2"}, {})) << page.text();
        EXPECT_EQ(page.notices(),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"Sayfa yeniden yüklendi.", "Sayfayı çizen işlem beklenmedik biçimde kapandı."}}));
        // The reviewer goes on where the page was.
        page.clickInRow("SELECT 1", "Onayla");
        EXPECT_TRUE(page.waitForLists({"SELECT 2"}, {{"SELECT 1", "1"}}));
    });
    EXPECT_EQ(errorDialogs(), std::vector<std::string>{});
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY id"),
              (std::vector<std::vector<Cell>>{{"1", "1"}, {"2", "0"}}));
}

}  // namespace
}  // namespace velmarin::testing
