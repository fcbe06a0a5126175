#pragma once
// The real shell with the real App bound, on a small test page, under the
// display the tests run with. The test body runs the shell on the main
// thread; a driver runs on a thread of its own with the window's controller,
// and the window closes when the driver returns.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "shell/gtk/testing/controller.hpp"
#include "shell/window.hpp"
#include "support/stand_in_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {

using namespace std::chrono_literals;

// A page with an empty root element and `headScript` (if any) run in its head;
// the tests act on it by running script through the controller.
std::shared_ptr<const shell::FileTree> testPage(const std::string& headScript = "");

// Polls `condition` until it holds or `timeout` has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// What calling `expression` (a promise, e.g. "velmarin.main.App.HasDefaultDB()")
// in the page gave: {"result": <value>} or {"rejected": <reason>}.
nlohmann::json settle(shell::gtk::testing::Controller& controller, const std::string& expression);

class ShellFixture : public ::testing::Test {
protected:
    // The options of the real program, with the stand-in dialogs and the
    // test page.
    shell::WindowOptions options();

    // Runs the shell with `options` until `drive` has returned; expects the
    // first page load to complete before `drive` starts. Dialogs still held
    // are released when `drive` returns. Answers run()'s status; a start
    // that failed throws its StartFailure.
    int runShell(shell::WindowOptions options, const std::function<void(shell::gtk::testing::Controller&)>& drive);
    int runShell(const std::function<void(shell::gtk::testing::Controller&)>& drive) {
        return runShell(options(), drive);
    }

    // Where the window was when the controller was handed over, before the
    // page had loaded.
    shell::gtk::testing::WindowGeometry atCreation;

    // The command line the shell reads, the program's name first; empty:
    // none.
    std::vector<std::string> arguments;

    TempDir dir;
    WorkingDirectory workingDirectory{dir.path()};
    StandInDialogs dialogs;
    // Logs its decisions, and keeps the log's checkpoints unsigned, in the
    // test's folder, and remembers no files: the connection screen stays as
    // a first start shows it.
    App app{std::filesystem::path(), dir.file("decisions.sqlite"), sqlite::kBusyTimeout,
            LogCheckpoints(dir.path() / "checkpoints", {})};
    std::atomic<int> startups{0}, shutdowns{0};
};

}  // namespace velmarin::testing
