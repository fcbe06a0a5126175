#pragma once
// The page files built from frontend/ and carried in the executable, under
// their tree paths ("frontend/dist/index.html", "frontend/dist/assets/...").

#include <memory>

#include "shell/file_tree.hpp"

namespace velmarin {

std::shared_ptr<const shell::FileTree> embeddedPageFiles();

}  // namespace velmarin
