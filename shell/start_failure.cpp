#include <unistd.h>

#include "shell/window.hpp"

namespace velmarin::shell {

std::string startFailureLine(std::string_view error) {
    std::string line = "Error: ";
    line += error;
    line += '\n';
    return line;
}

void reportStartFailure(int fd, std::string_view error) {
    const std::string line = startFailureLine(error);
    [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
}

}  // namespace velmarin::shell
