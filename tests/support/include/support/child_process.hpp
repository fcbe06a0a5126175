#pragma once
// A program run as a child process with its output captured, for the tests
// that watch exit statuses, output and signals.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmarin::testing {

class ChildProcess {
public:
    // Starts `argv` in `workingDirectory` with the environment changed by
    // `environment` (a value of nullopt removes the variable).
    ChildProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                 const std::map<std::string, std::optional<std::string>>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Reads standard output until it holds `line` as a whole line; false when
    // the time ran out or the output ended first.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout);

    // Waits for the process to end and reads the rest of its output; the
    // exit status, or -1 when it ended by a signal or ran past the timeout.
    int wait(std::chrono::milliseconds timeout);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    // Reads what is available from both outputs within `timeout`; false once
    // both have ended.
    bool pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
};

// The processes below `ancestor` whose command name (as the kernel keeps it,
// cut to 15 characters) is `name`.
std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name);

}  // namespace velmarin::testing
