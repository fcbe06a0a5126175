#include "shell/resource_bundle.hpp"

extern "C" {
#include "velmarin_shell_resources.h"
}

namespace velmarin::shell {

namespace {

constexpr std::string_view kShellRoot = "/org/velmarin/shell/";

}  // namespace

GBytesPtr lookupResource(GResource* bundle, const std::string& path) {
    return GBytesPtr(g_resource_lookup_data(bundle, path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
}

std::string_view bytesView(GBytes* bytes) {
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes, &size);
    return {static_cast<const char*>(data), size};
}

std::string_view shellResource(std::string_view name) {
    const GBytesPtr bytes =
        lookupResource(velmarin_shell_resources_get_resource(), std::string(kShellRoot) + std::string(name));
    // The view outlives the reference: the data lies in the bundle itself.
    return bytes ? bytesView(bytes.get()) : std::string_view();
}

}  // namespace velmarin::shell
