#include "support/shell_fixture.hpp"

#include <thread>

#include "desktop/window_options.hpp"
#include "shell/file_tree.hpp"

namespace velmarin::testing {

std::shared_ptr<const shell::FileTree> testPage(const std::string& headScript) {
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>test</title>";
    if (!headScript.empty()) html += "<script>" + headScript + "</script>";
    html += "</head><body><div id=\"root\"></div></body></html>";
    auto tree = std::make_shared<shell::MemoryFileTree>();
    tree->add("page/index.html", html);
    return tree;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

nlohmann::json settle(shell::gtk::testing::Controller& controller, const std::string& expression) {
    const shell::gtk::testing::ScriptResult outcome =
        controller.evaluate("try { return {result: await " + expression + "}; } catch (e) { return {rejected: e}; }");
    if (!outcome.ok) {
        ADD_FAILURE() << expression << " could not run: " << outcome.value;
        return nullptr;
    }
    return nlohmann::json::parse(outcome.value);
}

shell::WindowOptions ShellFixture::options() {
    // The program's own window on a small test page, its hooks counted.
    shell::WindowOptions options = windowOptions(app);
    options.pageFiles = testPage();
    options.onStartup = [this, startup = std::move(options.onStartup)](shell::Context& context) {
        ++startups;
        startup(context);
    };
    options.onShutdown = [this, shutdown = std::move(options.onShutdown)](shell::Context& context) {
        ++shutdowns;
        shutdown(context);
    };
    return options;
}

int ShellFixture::runShell(shell::WindowOptions options,
                           const std::function<void(shell::gtk::testing::Controller&)>& drive) {
    std::thread driver;
    const auto onWindowCreated = [&](shell::gtk::testing::Controller& controller) {
        atCreation = controller.geometry();
        driver = std::thread([this, &controller, &drive] {
            if (controller.waitForLoads(1, 30s)) {
                drive(controller);
            } else {
                ADD_FAILURE() << "the page did not load";
            }
            // A driver that stopped early may leave a dialog held: let its
            // call finish rather than outlive the fixture that owns it.
            dialogs.release();
            controller.close();
        });
    };
    const int status = shell::gtk::testing::runWithController(std::move(options), &dialogs, onWindowCreated, arguments);
    if (driver.joinable()) driver.join();
    return status;
}

}  // namespace velmarin::testing
