#include "shell/start_failure.hpp"

#include <unistd.h>

namespace velmarin::shell {

StartFailure::StartFailure(const std::string& text) : StartFailure(text, 0, startFailureLine(text)) {}

StartFailure::StartFailure(const std::string& text, int status, std::string line)
    : std::runtime_error(text), status_(status), line_(std::move(line)) {}

std::string startFailureLine(std::string_view error) {
    std::string line = "Error: ";
    line += error;
    line += '\n';
    return line;
}

void reportStartFailure(int fd, const StartFailure& failure) {
    const std::string& line = failure.line();
    [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
}

}  // namespace velmarin::shell
