#include "app/recent_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "log/log.hpp"
#include "shell/whole_file.hpp"

namespace velmarin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "recent-files.json";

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

RecentFiles::RecentFiles(const fs::path& folder) : file_(folder.empty() ? fs::path() : folder / kFileName) {}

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
        shell::replaceFileWhole(file_, text);
    } catch (const std::runtime_error& failure) {
        log::print(std::string("Cannot save the recent files list: ") + failure.what());
    }
}

}  // namespace velmarin
