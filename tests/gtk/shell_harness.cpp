// The real shell with the real App, run as a process of its own for the tests
// that need its exit status, its output or signals. What it saw goes to
// standard output, one line each; "ready" says the test may act.
//
//   shell_harness interrupt   connects queries.db in the working directory
//                             from the page, then waits to be interrupted
//   shell_harness locked      like interrupt, with a lock wait of ten minutes,
//                             and ready once the page has asked for more
//                             listings than there are call threads, which then
//                             wait on the lock the test holds on queries.db
//   shell_harness crash       waits, with the page loaded, for its web
//                             process to die; says "loaded N" at the N-th
//                             load of the page
//   shell_harness hang        like crash, but the page never finishes loading;
//                             ready once the web process has asked for it
//   shell_harness no-index    has a page tree without index.html
//   shell_harness failing-shutdown
//                             closes the window once the page has loaded;
//                             the application's shut-down then throws

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "app/app.hpp"
#include "app/interface_texts.hpp"
#include "desktop/app_bindings.hpp"
#include "desktop/exit_status.hpp"
#include "shell/file_tree.hpp"
#include "shell/gtk/testing/controller.hpp"
#include "shell/window.hpp"
#include "support/raw_sqlite.hpp"
#include "support/stand_in_dialogs.hpp"

namespace {

using namespace velmarin;
using namespace std::chrono_literals;

void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

// A page tree that says "ready" when the page document is read once `armed`
// is set: the web process is then up and about to run the page.
class ReportingTree : public shell::FileTree {
public:
    explicit ReportingTree(shell::MemoryFileTree files) : files_(std::move(files)) {}
    std::atomic<bool> armed = false;

    std::vector<std::string> paths() const override { return files_.paths(); }
    std::optional<std::string_view> read(std::string_view path) const override {
        if (armed && path.ends_with("index.html")) say("ready");
        return files_.read(path);
    }

private:
    shell::MemoryFileTree files_;
};

std::shared_ptr<ReportingTree> page(std::string_view mode) {
    shell::MemoryFileTree files;
    if (mode == "no-index") {
        files.add("page/app.js", "");
    } else if (mode == "hang") {
        // Keeps the first load from ever completing.
        files.add("page/index.html", "<!DOCTYPE html><head><script>for (;;) {}</script></head>");
    } else {
        files.add("page/index.html", "<!DOCTYPE html><head><title>t</title></head><body></body>");
    }
    return std::make_shared<ReportingTree>(std::move(files));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    // Outlives the window, as in the program.
    // It runs in the test's folder, where it also keeps its recent files and
    // its decision log.
    App app(std::filesystem::path("state"), "decisions.sqlite",
            mode == "locked" ? std::chrono::milliseconds(10min) : sqlite::kBusyTimeout);
    // Dialogs that answer at once (the open-file one cancelled) and say what
    // they were asked, and whether the window was showing then.
    testing::StandInDialogs dialogs;
    std::atomic<shell::gtk::testing::Controller*> window = nullptr;
    dialogs.reportOpenFile([](const shell::OpenFileDialogOptions& asked) { say("open-file dialog: " + asked.title); });
    dialogs.reportMessage([&window](const shell::MessageDialogOptions& asked) {
        shell::gtk::testing::Controller* controller = window;
        const bool visible = controller != nullptr && controller->geometry().visible;
        say("message dialog: " + asked.title + " | " + asked.message + " | window " + (visible ? "shown" : "hidden"));
    });

    shell::WindowOptions options;
    options.title = "harness";
    options.width = 900;
    options.height = 700;
    options.texts.rendererLostTitle = texts::kRendererLostTitle;
    options.texts.rendererLostMessage = texts::kRendererLostMessage;
    const std::shared_ptr<ReportingTree> files = page(mode);
    options.pageFiles = files;
    options.onStartup = [&](shell::Context& context) { app.startup(context); };
    int shutdowns = 0;
    options.onShutdown = [&](shell::Context& context) {
        const std::string db = "queries.db";
        const int before = testing::openDescriptorsTo(db);
        app.shutdown(context);
        say("shutdown " + std::to_string(++shutdowns) + ": descriptors to queries.db before " + std::to_string(before) +
            ", after " + std::to_string(testing::openDescriptorsTo(db)));
        if (mode == "failing-shutdown") throw std::runtime_error("the shut-down went wrong");
    };
    bindApp(options.bindings, app);
    std::thread driver;
    const auto onWindowCreated = [&](shell::gtk::testing::Controller& controller) {
        window = &controller;
        if (mode == "hang") {
            files->armed = true;
            return;
        }
        driver = std::thread([controller, mode]() mutable {
            if (!controller.waitForLoads(1, 30s)) return say("the page did not load");
            if (mode == "interrupt" || mode == "locked") {
                const shell::gtk::testing::ScriptResult connected =
                    controller.evaluate("return await velmarin.main.App.LoadDefaultDB()");
                say("connected: " + connected.value);
            }
            if (mode == "locked") {
                controller.evaluate("for (let i = 0; i < 12; ++i) velmarin.main.App.GetPendingQueries(); return null");
                std::this_thread::sleep_for(1s);  // room for the listings to reach the lock
            }
            say("ready");
            // Each later load of the page, as after its renderer died.
            for (int loads = 2; mode == "crash" && controller.waitForLoads(loads, 60s); ++loads)
                say("loaded " + std::to_string(loads));
            if (mode == "failing-shutdown") controller.close();
        });
    };

    // Ends as the program's entry does.
    bool windowMade = false;
    const int status = exitStatusOf([&] {
        return shell::gtk::testing::runWithController(std::move(options), &dialogs,
                                                      [&](shell::gtk::testing::Controller& controller) {
                                                          windowMade = true;
                                                          onWindowCreated(controller);
                                                      });
    });
    if (!windowMade) return status;
    window = nullptr;
    // The driver gives up on a window that has gone.
    if (driver.joinable()) driver.join();
    say("exit status " + std::to_string(status));
    // The calls have ended, and handed their connections back to be closed.
    say("descriptors to queries.db after run: " + std::to_string(testing::openDescriptorsTo("queries.db")));
    return status;
}
