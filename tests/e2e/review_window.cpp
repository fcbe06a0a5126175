#include "review_window.hpp"

#include "desktop/window_options.hpp"
#include "x11_display.hpp"

namespace velmarin::testing {

int ReviewWindowTest::runProgram(const std::function<void(Page&)>& drive) {
    shell::WindowOptions options = windowOptions(app);
    return runWindow(std::move(options), [&](shell::gtk::testing::Controller& controller) {
        Page page(controller);
        if (!page.waitUntilShown()) {
            ADD_FAILURE() << "the window did not show the connection screen";
            return;
        }
        drive(page);
    });
}

int ReviewWindowTest::runWindow(shell::WindowOptions options,
                                const std::function<void(shell::gtk::testing::Controller&)>& drive) {
    const DisplayHold display(10s);
    RecordProperty("display_wait_ms", std::to_string(display.waited().count()));
    if (!display.held()) ADD_FAILURE() << "the display takes no connections";

    bool driven = false;
    const int status = runShell(std::move(options), [&](shell::gtk::testing::Controller& controller) {
        driven = true;
        drive(controller);
    });
    if (!driven) ADD_FAILURE() << "the window closed before the test could act";
    return status;
}

std::string ReviewWindowTest::makeDatabase(const std::string& name, const std::string& sql) {
    std::string file = dir.file(name);
    RawConnection(file).run(sql);
    return file;
}

std::vector<std::vector<Cell>> ReviewWindowTest::read(const std::string& file, const std::string& sql) {
    return RawConnection(file).rows(sql);
}

std::vector<std::string> ReviewWindowTest::errorDialogs() const {
    std::vector<std::string> shown;
    for (const shell::MessageDialogOptions& each : dialogs.messageDialogs()) {
        const char* type = each.type == shell::MessageDialogType::Error ? "error" : "not an error";
        shown.push_back(std::string(type) + " | " + each.title + " | " + each.message);
    }
    return shown;
}

}  // namespace velmarin::testing
