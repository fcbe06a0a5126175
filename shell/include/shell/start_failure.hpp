#pragma once
// A start of the window shell that failed, and how the entry reports it.
// run() throws StartFailure; the entry (main) is the one place that writes
// it to standard error and ends the process with its status.

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmarin::shell {

class StartFailure : public std::runtime_error {
public:
    // The shell could not start at all (no display, no web view runtime):
    // reported as startFailureLine(text), and the process ends with status 0.
    explicit StartFailure(const std::string& text);
    // The window could not be set up (no page to show, no data folder for the
    // web view): `line` is what standard error receives, line end included,
    // and `status` what the process ends with.
    StartFailure(const std::string& text, int status, std::string line);

    int status() const noexcept { return status_; }
    const std::string& line() const noexcept { return line_; }

private:
    int status_;
    std::string line_;
};

// How a start that failed is reported by default: "Error: " and the
// failure's text on one line.
std::string startFailureLine(std::string_view error);

// Writes failure.line() to the file descriptor in a single write.
void reportStartFailure(int fd, const StartFailure& failure);

}  // namespace velmarin::shell
