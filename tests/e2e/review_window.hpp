#pragma once
// The program's own window (its options, the embedded page, App's hooks and
// operations) with stand-ins for the two native dialogs, driven from a thread
// of its own through the page. The working directory is a fresh folder.

#include <functional>
#include <string>
#include <vector>

#include "page.hpp"
#include "support/app_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"

namespace velmarin::testing {

class ReviewWindowTest : public ShellFixture {
protected:
    // Runs the program's window until `drive` returns, then closes it. The
    // driver starts once the window is shown with the connection screen; a
    // window that cannot start throws its StartFailure. Answers run()'s status.
    int runProgram(const std::function<void(Page&)>& drive);

    // Runs the shell with `options` (the program's, changed by the test)
    // until `drive` returns; the driver starts once the page has loaded. A
    // window that cannot start throws its StartFailure; a driver that never
    // ran fails the test. Answers run()'s status.
    int runWindow(shell::WindowOptions options, const std::function<void(shell::gtk::testing::Controller&)>& drive);

    // Makes a database file in the working directory by running `sql` on it
    // and answers its path.
    std::string makeDatabase(const std::string& name, const std::string& sql);

    // The rows of `sql` on `file`, read with a connection of the test's own.
    std::vector<std::vector<Cell>> read(const std::string& file, const std::string& sql);

    // What the stand-in dialogs were asked to show, as "title | message".
    std::vector<std::string> errorDialogs() const;

    LogCapture log;
};

}  // namespace velmarin::testing
