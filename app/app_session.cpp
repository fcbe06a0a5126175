// App's part in the desktop session: the files connected recently, the file
// the process was asked to open, and the page loaded again after its
// renderer died.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/file_presence.hpp"
#include "log/log.hpp"
#include "review/rows/content_tag.hpp"

namespace velmarin {
namespace {

json::JsonText jsonText(const nlohmann::json& value) {
    std::string text = value.dump();
    std::string tag = contentTag(text);
    return {std::make_shared<const std::string>(std::move(text)), std::move(tag)};
}

}  // namespace

json::JsonText App::GetRecentFiles() {
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& path : recentFiles_.load()) {
        const std::filesystem::path file(path);
        files.push_back({{"path", path},
                         {"name", file.filename().string()},
                         {"folder", file.parent_path().string()},
                         {"exists", somethingIsAt(path)}});
    }
    return jsonText(files);
}

bool App::ConnectRecentFile(const std::string& path) {
    if (!recentFiles_.contains(path)) {
        log::print("ConnectRecentFile: not a recent file: " + path);
        return false;
    }
    return connect(path);
}

json::JsonText App::TakeOpenRequest() {
    std::optional<std::string> requested;
    std::optional<std::string> target;
    bool restored = false;
    {
        std::lock_guard lock(openRequestMutex_);
        requested.swap(requestedPath_);
        target.swap(requestedTarget_);
        std::swap(restored, restored_);
    }
    // A restored page finds the connection it had; a requested file replaces it.
    const bool connected = requested ? connect(*requested) : restored && store_.isConnected();
    if (connected && requested && target) targets_.link(*requested, *target);
    return jsonText({{"connected", connected}, {"restored", restored}});
}

void App::requestOpen(const std::string& path) {
    std::lock_guard lock(openRequestMutex_);
    requestedPath_ = path;
}

void App::pageRestored() {
    std::lock_guard lock(openRequestMutex_);
    restored_ = true;
}

}  // namespace velmarin
