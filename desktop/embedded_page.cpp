#include "desktop/embedded_page.hpp"

#include "shell/resource_file_tree.hpp"

extern "C" {
#include "velmarin_page_resources.h"
}

namespace velmarin {

std::shared_ptr<const shell::FileTree> embeddedPageFiles() {
    static const auto tree =
        std::make_shared<const shell::ResourceFileTree>(velmarin_page_resources_get_resource(), "/org/velmarin/page/");
    return tree;
}

}  // namespace velmarin
