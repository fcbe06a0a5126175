#pragma once
// Runs another program, its arguments as given (no shell), and waits for
// it.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmarin::decisions {

struct ProgramResult {
    // False when the program could not be started (not installed).
    bool started = false;
    // The exit status when it exited; -1 when it was killed.
    int exitStatus = -1;
    std::string output;
    std::string errors;

    bool succeeded() const noexcept { return started && exitStatus == 0; }
};

// Runs argv[0], found on PATH, with standard input read from inputFile
// (/dev/null without one) and the environment's variables in environment
// set over this process's. The program runs in a session of its own,
// without a controlling terminal to prompt on.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::optional<std::string>& inputFile = {},
                         const std::map<std::string, std::string>& environment = {});

}  // namespace velmarin::decisions
