#pragma once
// The files connected most recently, newest first, kept in one small file in
// the user's state folder so that they survive a restart. The file is read
// afresh on every look (another instance may have written it meanwhile) and
// always written whole, to a temporary file that is then renamed over it, so
// a reader never meets half a list.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace velmarin {

class RecentFiles {
public:
    static constexpr std::size_t kKept = 5;

    // No folder: nothing is remembered and the list is always empty.
    RecentFiles() = default;
    // The list lives in `folder`/recent-files.json; the folder is made when
    // the list is first written. An empty folder is no folder.
    explicit RecentFiles(const std::filesystem::path& folder);

    // The remembered paths, newest first. A missing list is empty; a list
    // that cannot be read or is damaged is ignored with a log line.
    std::vector<std::string> load() const;

    // Puts `path` (made absolute) first, dropping an older entry of the same
    // path and those beyond kKept, and writes the list. A failure to write is
    // logged; the connection it records has happened all the same.
    void add(const std::string& path);

    // Whether `path` is one of the remembered paths.
    bool contains(const std::string& path) const;

    const std::filesystem::path& file() const { return file_; }

private:
    void save(const std::vector<std::string>& paths) const;

    std::filesystem::path file_;  // empty: no folder
    // Connections that finish at the same time add one after the other.
    mutable std::mutex mutex_;
};

// The list file's text for `paths` and back. parseRecentFiles throws
// std::runtime_error with a description when the text is not such a list.
std::string recentFilesText(const std::vector<std::string>& paths);
std::vector<std::string> parseRecentFiles(const std::string& text);

}  // namespace velmarin
