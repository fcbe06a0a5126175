#pragma once
// A file tree over the files of a GLib resource bundle below one prefix.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/file_tree.hpp"
#include "shell/glib_ptr.hpp"

using GResource = struct _GResource;

namespace velmarin::shell {

class ResourceFileTree final : public FileTree {
public:
    // Every file below `prefix` (e.g. "/org/velmarin/page/") of `resource`,
    // under its path relative to the prefix. The bytes are looked up once,
    // here, and held for the tree's life.
    ResourceFileTree(GResource* resource, std::string_view prefix);

    std::vector<std::string> paths() const override;
    std::optional<std::string_view> read(std::string_view path) const override;

private:
    std::map<std::string, GBytesPtr, std::less<>> files_;
};

}  // namespace velmarin::shell
