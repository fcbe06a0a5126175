#include "app/whole_file_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace velmarin {
namespace {

[[noreturn]] void failWith(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// Removes the file at path when it goes out of scope, unless kept.
class NewFile {
public:
    explicit NewFile(std::string path) : path_(std::move(path)) {}
    ~NewFile() {
        if (!kept_) ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

// Makes a new file beside path, hidden, named after it with a random part;
// its mode is the one any new file gets (0666 less the umask).
std::string makeFileBeside(const std::filesystem::path& path) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random());
        const std::filesystem::path candidate = path.parent_path() / ("." + path.filename().string() + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate.string();
        }
        if (errno != EEXIST) failWith("cannot create a file in " + path.parent_path().string(), errno);
    }
    throw std::runtime_error("cannot create a file in " + path.parent_path().string() + ": every name tried is taken");
}

// Writes what the file at path holds to the disk.
void sync(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) failWith("cannot open " + path, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) failWith("cannot write " + path + " to the disk", error);
}

}  // namespace

std::int64_t writeWholeFile(const std::string& path, const std::function<std::int64_t(const std::string&)>& write) {
    NewFile file(makeFileBeside(std::filesystem::path(path)));
    const std::int64_t written = write(file.path());
    sync(file.path());
    if (::rename(file.path().c_str(), path.c_str()) != 0) failWith("cannot write " + path, errno);
    file.keep();
    return written;
}

}  // namespace velmarin
