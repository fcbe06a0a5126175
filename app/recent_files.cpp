#include "app/recent_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "log/log.hpp"

namespace velmarin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "recent-files.json";

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes `text` to a fresh file beside `target`, flushes it to the disk and
// renames it over `target`. Throws std::runtime_error on any failure, after
// removing the temporary file.
void replaceWhole(const fs::path& target, const std::string& text) {
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error(systemError("cannot create a file in " + target.parent_path().string()));
    const char* at = text.data();
    std::size_t left = text.size();
    bool written = true;
    while (written && left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) {
            at += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    written = written && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : systemError("cannot write " + temporary);
    ::close(fd);
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return;
    const std::string error = written ? systemError("cannot rename " + temporary) : writeError;
    ::unlink(temporary.c_str());
    throw std::runtime_error(error);
}

}  // namespace

std::string recentFilesText(const std::vector<std::string>& paths) {
    return nlohmann::json(paths).dump(2) + "\n";
}

std::vector<std::string> parseRecentFiles(const std::string& text) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) throw std::runtime_error("not JSON");
    if (!parsed.is_array()) throw std::runtime_error("not a list");
    std::vector<std::string> paths;
    for (const nlohmann::json& entry : parsed) {
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
            throw std::runtime_error("an entry is not a path");
        paths.push_back(entry.get<std::string>());
    }
    return paths;
}

RecentFiles::RecentFiles(fs::path folder) : file_(std::move(folder) / kFileName) {}

std::vector<std::string> RecentFiles::load() const {
    if (file_.empty()) return {};
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};  // nothing remembered yet
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::vector<std::string> paths = parseRecentFiles(text);
        if (paths.size() > kKept) paths.resize(kKept);
        return paths;
    } catch (const std::runtime_error& damage) {
        log::print("Ignoring the recent files list " + file_.string() + ": " + damage.what());
        return {};
    }
}

bool RecentFiles::contains(const std::string& path) const {
    const std::vector<std::string> paths = load();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

void RecentFiles::add(const std::string& path) {
    if (file_.empty()) return;
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return;
    const std::string entry = absolute.lexically_normal().string();

    std::lock_guard lock(mutex_);
    std::vector<std::string> paths = load();
    std::erase(paths, entry);
    paths.insert(paths.begin(), entry);
    if (paths.size() > kKept) paths.resize(kKept);
    save(paths);
}

void RecentFiles::save(const std::vector<std::string>& paths) const {
    try {
        std::string text;
        try {
            text = recentFilesText(paths);
        } catch (const nlohmann::json::type_error&) {
            return;  // a path that is not UTF-8 text cannot be listed on the page either
        }
        std::error_code error;
        fs::create_directories(file_.parent_path(), error);
        if (error) throw std::runtime_error("cannot create " + file_.parent_path().string() + ": " + error.message());
        replaceWhole(file_, text);
    } catch (const std::runtime_error& failure) {
        log::print(std::string("Cannot save the recent files list: ") + failure.what());
    }
}

}  // namespace velmarin
