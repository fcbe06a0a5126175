#include "shell/whole_file.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace velmarin::shell {
namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes all of text to fd; false, with errno set, when a write fails.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

void replaceFileWhole(const std::filesystem::path& target, std::string_view text) {
    const std::filesystem::path folder = target.parent_path();
    std::error_code madeFolder;
    std::filesystem::create_directories(folder, madeFolder);
    if (madeFolder) throw std::runtime_error("cannot create " + folder.string() + ": " + madeFolder.message());

    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error(systemError("cannot create a file in " + folder.string()));
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : systemError("cannot write " + temporary);
    ::close(fd);
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return;
    const std::string error = written ? systemError("cannot rename " + temporary) : writeError;
    ::unlink(temporary.c_str());
    throw std::runtime_error(error);
}

}  // namespace velmarin::shell
