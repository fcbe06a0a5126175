// The window as the user meets it: hidden until the page has loaded, then
// shown centred with its title and outer size; reloads leave it where it is;
// browser shortcuts do nothing; closing runs shut-down once; a page tree
// without index.html fails the start.

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <gtk/gtk.h>

#include "shell/gtk/main_thread.hpp"
#include "support/shell_fixture.hpp"

namespace velmarin::testing {
namespace {

using WindowTest = ShellFixture;

// Runs the whole shell and acts on it while it is up: each test gives runShell a function, which
// gets a Controller to read the window's geometry, run script in the page and press keys. Results
// that outlive the run, such as the status and the hook counters, are checked once runShell has
// returned. The window and the page change asynchronously, so expected states are polled with
// eventually. To show that an input has no effect, a test first proves that the page received it
// and then waits a while before looking.
bool placedAsAsked(const shell::gtk::testing::WindowGeometry& g) {
    return g.visible && g.width == 900 && g.height == 700;
}

TEST_F(WindowTest, IsShownAfterTheFirstLoadCentredWithItsTitleAndOuterSize) {
    shell::gtk::testing::WindowGeometry shown;
    const int status = runShell([&](shell::gtk::testing::Controller& controller) {
        // Each poll stores what it read, so after the run shown holds the last geometry seen while
        // the shell was still up.
        EXPECT_TRUE(eventually([&] { return placedAsAsked(shown = controller.geometry()); }));
    });
    EXPECT_EQ(status, 0);

    EXPECT_FALSE(atCreation.visible) << "visible before the page had loaded";
    EXPECT_EQ(shown.title, "Kelvora Sorgu Onaylayıcı");
    EXPECT_EQ(shown.width, 900);
    EXPECT_EQ(shown.height, 700);
    // Both halves are whole-number divisions. A work area of 1280 by 1024 at 0,0 gives x = 640 -
    // 450 = 190 and y = 512 - 350 = 162.
    EXPECT_EQ(shown.x, shown.workX + shown.workWidth / 2 - 900 / 2);
    EXPECT_EQ(shown.y, shown.workY + shown.workHeight / 2 - 700 / 2);
    EXPECT_FALSE(shown.maximized);
    EXPECT_FALSE(shown.minimized);
    EXPECT_FALSE(shown.fullscreen);
}

TEST_F(WindowTest, AReloadNeitherShowsNorMovesTheWindowAgain) {
    runShell([&](shell::gtk::testing::Controller& controller) {
        shell::gtk::testing::WindowGeometry before;
        // A failed ASSERT leaves only this lambda, not the test; runShell itself still carries on.
        ASSERT_TRUE(eventually([&] { return placedAsAsked(before = controller.geometry()); }));
        controller.evaluate("location.reload()");
        // The first load counts too, so the second one is the reload.
        ASSERT_TRUE(controller.waitForLoads(2, 20s));
        const shell::gtk::testing::WindowGeometry after = controller.geometry();
        EXPECT_TRUE(after.visible);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
    });
}

TEST_F(WindowTest, ClosingRunsShutdownOnceAfterStartup) {
    // The body does nothing, so the counts below come from starting and closing alone.
    EXPECT_EQ(runShell([](shell::gtk::testing::Controller&) {}), 0);
    EXPECT_EQ(startups, 1);
    EXPECT_EQ(shutdowns, 1);
}

TEST_F(WindowTest, APageTreeWithoutIndexThrowsItsStartFailureBeforeAnyWindowOrHook) {
    shell::WindowOptions withoutIndex = options();
    auto tree = std::make_shared<shell::MemoryFileTree>();
    // The tree is not empty: it has a page file, and only index.html is absent.
    tree->add("page/app.js", "");
    withoutIndex.pageFiles = tree;
    try {
        // Two ways of going wrong are told apart: the body runs, which means a window was made, or
        // the call returns without throwing.
        runShell(std::move(withoutIndex),
                 [](shell::gtk::testing::Controller&) { ADD_FAILURE() << "the window was made"; });
        ADD_FAILURE() << "run returned";
    } catch (const shell::StartFailure& failure) {
        // what() is the bare message, while line() has text before it and a line break after it.
        EXPECT_STREQ(failure.what(), "No index.html found in the page files");
        EXPECT_EQ(failure.status(), 1);
        // Reported by the entry as a line of the log.
        EXPECT_TRUE(failure.line().ends_with(" No index.html found in the page files\n")) << failure.line();
    }
    EXPECT_EQ(startups, 0);
    EXPECT_EQ(shutdowns, 0);
}

TEST_F(WindowTest, KeepsItsDataInAFolderNamedLikeTheExecutable) {
    runShell([](shell::gtk::testing::Controller&) {});
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr) << "the tests set XDG_DATA_HOME";
    // The folder carries the name of this test program, so renaming the target means changing it
    // here.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dataHome) / "velmarin_gtk_window_tests"));
}

// One key press and what the page should report for it. With Shift held, the key value is the
// capital letter, GDK_KEY_R and not GDK_KEY_r, and the page sees "R" as well. GDK_MOD1_MASK is
// Alt.
struct Shortcut {
    const char* name;
    unsigned keyval;
    unsigned modifiers;
    const char* pageKey;  // KeyboardEvent.key as the page sees it
};

// Keys a browser would act on: reload, developer tools, history, source.
const Shortcut kBrowserShortcuts[] = {
    {"F5", GDK_KEY_F5, 0, "F5"},
    {"CtrlR", GDK_KEY_r, GDK_CONTROL_MASK, "r"},
    {"CtrlShiftR", GDK_KEY_R, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "R"},
    {"CtrlF5", GDK_KEY_F5, GDK_CONTROL_MASK, "F5"},
    {"F12", GDK_KEY_F12, 0, "F12"},
    {"CtrlShiftI", GDK_KEY_I, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "I"},
    {"CtrlShiftJ", GDK_KEY_J, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "J"},
    {"CtrlU", GDK_KEY_u, GDK_CONTROL_MASK, "u"},
    {"AltLeft", GDK_KEY_Left, GDK_MOD1_MASK, "ArrowLeft"},
    {"BackSpace", GDK_KEY_BackSpace, 0, "Backspace"},
};

TEST_F(WindowTest, BrowserShortcutsReachThePageButDoNothing) {
    runShell([&](shell::gtk::testing::Controller& controller) {
        // The window appears only after the first load, so the script below lands in the loaded
        // page.
        ASSERT_TRUE(eventually([&] { return controller.geometry().visible; }));
        // Both variables live in the page's window object, so a reload or a navigation would lose
        // them.
        controller.evaluate(
            "window.marker = 'still here'; window.keys = [];"
            "document.addEventListener('keydown', e => window.keys.push(e.key));");
        for (const Shortcut& key : kBrowserShortcuts) controller.pressKey(key.keyval, key.modifiers);

        std::vector<std::string> expected;
        for (const Shortcut& key : kBrowserShortcuts) expected.emplace_back(key.pageKey);
        // Every key arrived, so none was lost on the way to WebKit.
        EXPECT_TRUE(eventually([&] {
            // Arrays are compared in order, so the keys must also arrive in the order they were
            // pressed.
            return nlohmann::json::parse(controller.evaluate("return window.keys").value) == nlohmann::json(expected);
        })) << controller.evaluate("return window.keys").value;
        std::this_thread::sleep_for(500ms);  // room for a reload or navigation to begin
        // evaluate gives the result as JSON text, hence the quotes within the string.
        EXPECT_EQ(controller.evaluate("return window.marker").value, "\"still here\"");
        EXPECT_EQ(controller.completedLoads(), 1);
    });
}

// The test runs in the shell's own process, so it can reach GTK on the main
// thread directly.
std::vector<GtkWindow*> shownWindows() {
    return shell::gtk::callOnMain([] {
        std::vector<GtkWindow*> shown;
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* each = toplevels; each != nullptr; each = each->next) {
            // The list also holds toplevels that are not on screen, so only mapped ones are
            // counted.
            if (gtk_widget_get_mapped(GTK_WIDGET(each->data))) shown.push_back(GTK_WINDOW(each->data));
        }
        // Frees the list alone; the windows in it are not the caller's to release.
        g_list_free(toplevels);
        return shown;
    });
}

// Makes a press and a release by hand and passes them to GTK's own dispatcher on the main thread,
// so the click takes the usual route to the web view, which is the window's single child.
void rightClick(GtkWindow* window) {
    shell::gtk::callOnMain([window] {
        GtkWidget* view = gtk_bin_get_child(GTK_BIN(window));
        GdkDisplay* display = gtk_widget_get_display(view);
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            // gdk_event_free drops a reference to the event's window, so one is taken here;
            // without it the view's window would lose a reference with each event.
            event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = 100;
            event->button.y = 100;
            event->button.button = GDK_BUTTON_SECONDARY;
            // A new event has no device, and a real button event names the pointer it came from.
            gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
    });
}

TEST_F(WindowTest, ARightClickShowsNoBrowserMenu) {
    runShell([&](shell::gtk::testing::Controller& controller) {
        ASSERT_TRUE(eventually([&] { return controller.geometry().visible; }));
        const std::vector<GtkWindow*> before = shownWindows();
        // With exactly one window before the click, a second one afterwards can only have come
        // from the click.
        ASSERT_EQ(before.size(), 1u);
        controller.evaluate("window.menus = 0; document.addEventListener('contextmenu', () => ++window.menus)");
        rightClick(before.front());
        // The page saw the click, so it reached WebKit.
        EXPECT_TRUE(eventually([&] { return controller.evaluate("return window.menus").value == "1"; }));
        std::this_thread::sleep_for(500ms);  // room for a menu to pop up
        // GTK shows a popup menu in a toplevel of its own, so an open menu would raise the count
        // to two.
        EXPECT_EQ(shownWindows().size(), 1u);
    });
}

}  // namespace
}  // namespace velmarin::testing
