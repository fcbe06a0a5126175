#pragma once
// Whether anything is at a path, as the page is told before it offers a
// file: a file, a folder or a link to one; a dangling link is nothing.

#include <string>

namespace velmarin {

bool somethingIsAt(const std::string& path);

}  // namespace velmarin
