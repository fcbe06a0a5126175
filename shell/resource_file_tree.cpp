#include "shell/resource_file_tree.hpp"

#include <gio/gio.h>

#include "shell/resource_bundle.hpp"

namespace velmarin::shell {

namespace {

// Walks the folder `folder` (a resource path ending in '/') and looks up
// every file below it; `relative` is the folder's path below the tree root.
void collect(GResource* resource, const std::string& folder, const std::string& relative,
             std::map<std::string, GBytesPtr, std::less<>>& files) {
    const GStrvPtr children(
        g_resource_enumerate_children(resource, folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!children) return;
    for (char** child = children.get(); *child != nullptr; ++child) {
        std::string name = *child;
        if (name.ends_with('/')) {
            collect(resource, folder + name, relative + name, files);
        } else if (GBytesPtr bytes = lookupResource(resource, folder + name)) {
            files.emplace(relative + name, std::move(bytes));
        }
    }
}

}  // namespace

ResourceFileTree::ResourceFileTree(GResource* resource, std::string_view prefix) {
    std::string folder(prefix);
    if (!folder.ends_with('/')) folder += '/';
    collect(resource, folder, "", files_);
}

std::vector<std::string> ResourceFileTree::paths() const {
    std::vector<std::string> result;
    result.reserve(files_.size());
    for (const auto& [path, bytes] : files_) result.push_back(path);
    return result;
}

std::optional<std::string_view> ResourceFileTree::read(std::string_view path) const {
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return bytesView(found->second.get());
}

}  // namespace velmarin::shell
