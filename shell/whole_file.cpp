#include "shell/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

namespace velmarin::shell {
namespace {

[[noreturn]] void failWith(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// A file made beside the target, removed when the object goes unless it
// took the target's name.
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

// Makes a new, empty file beside target, hidden, named after it with a
// random part, and answers its path. O_EXCL: a name that is taken, by a
// file or a link planted there, is never opened.
std::string makeFileBeside(const std::filesystem::path& target, FileAccess access) {
    const std::filesystem::path folder = target.parent_path();
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", random());
        const std::filesystem::path candidate = folder / ("." + target.filename().string() + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return candidate.string();
        }
        if (errno != EEXIST) failWith("cannot create a file in " + folder.string(), errno);
    }
    throw std::runtime_error("cannot create a file in " + folder.string() + ": every name tried is taken");
}

// Writes all of text to the file at path.
void writeText(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) failWith("cannot write " + path, errno);
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            failWith("cannot write " + path, error);
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) failWith("cannot write " + path, errno);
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

void replaceFileWith(const std::filesystem::path& target, FileAccess access,
                     const std::function<void(const std::string& newFile)>& write) {
    NewFile file(makeFileBeside(target, access));
    write(file.path());
    sync(file.path());
    if (::rename(file.path().c_str(), target.c_str()) != 0) failWith("cannot write " + target.string(), errno);
    file.keep();
}

void replaceFileWhole(const std::filesystem::path& target, std::string_view text) {
    const std::filesystem::path folder = target.parent_path();
    std::error_code madeFolder;
    std::filesystem::create_directories(folder, madeFolder);
    if (madeFolder) throw std::runtime_error("cannot create " + folder.string() + ": " + madeFolder.message());
    replaceFileWith(target, FileAccess::OwnerOnly, [&](const std::string& newFile) { writeText(newFile, text); });
}

}  // namespace velmarin::shell
