#include "app/target_links.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "log/log.hpp"
#include "shell/whole_file.hpp"

namespace velmarin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "targets.json";

std::string absolute(const std::string& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

}  // namespace

std::string targetLinksText(const std::map<std::string, std::string>& links) {
    return nlohmann::json(links).dump(2) + "\n";
}

std::map<std::string, std::string> parseTargetLinks(const std::string& text) {
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) throw std::runtime_error("not JSON");
    if (!parsed.is_object()) throw std::runtime_error("not an object of links");
    std::map<std::string, std::string> links;
    for (const auto& [queue, target] : parsed.items()) {
        if (!target.is_string() || target.get_ref<const std::string&>().empty() || queue.empty())
            throw std::runtime_error("a link is not a pair of paths");
        links[queue] = target.get<std::string>();
    }
    return links;
}

TargetLinks::TargetLinks(const fs::path& folder) : file_(folder.empty() ? fs::path() : folder / kFileName) {}

std::optional<std::string> TargetLinks::targetOf(const std::string& queue) const {
    const std::string key = absolute(queue);
    const std::lock_guard lock(mutex_);
    if (const auto unsaved = unsaved_.find(key); unsaved != unsaved_.end()) return unsaved->second;
    const std::map<std::string, std::string> links = load();
    const auto found = links.find(key);
    if (found == links.end()) return std::nullopt;
    return found->second;
}

void TargetLinks::link(const std::string& queue, const std::string& target) {
    const std::string key = absolute(queue);
    const std::lock_guard lock(mutex_);
    std::map<std::string, std::string> links = load();
    links[key] = absolute(target);
    if (save(links))
        unsaved_.erase(key);
    else
        unsaved_[key] = links[key];
}

void TargetLinks::unlink(const std::string& queue) {
    const std::string key = absolute(queue);
    const std::lock_guard lock(mutex_);
    unsaved_.erase(key);
    std::map<std::string, std::string> links = load();
    if (links.erase(key) != 0) save(links);
}

std::map<std::string, std::string> TargetLinks::load() const {
    if (file_.empty()) return {};
    std::ifstream in(file_, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return parseTargetLinks(text);
    } catch (const std::runtime_error& damage) {
        log::print("Ignoring the target links " + file_.string() + ": " + damage.what());
        return {};
    }
}

bool TargetLinks::save(const std::map<std::string, std::string>& links) const {
    if (file_.empty()) return false;
    try {
        shell::replaceFileWhole(file_, targetLinksText(links));
        return true;
    } catch (const nlohmann::json::type_error&) {
        log::print("Cannot save the target links: a path is not UTF-8 text");
    } catch (const std::runtime_error& failure) {
        log::print(std::string("Cannot save the target links: ") + failure.what());
    }
    return false;
}

}  // namespace velmarin
