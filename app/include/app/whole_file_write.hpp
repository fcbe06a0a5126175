#pragma once
// A file written whole or not at all: the content goes to a new file beside
// it, which takes the file's name only once it is written and synced. A
// failure part way leaves the file as it was (or absent) and no part-written
// file behind.

#include <cstdint>
#include <functional>
#include <string>

namespace velmarin {

// Calls write with the path of a new, empty file in path's folder, then
// puts that file in path's place, replacing what is there, and answers what
// write answered. Throws std::runtime_error when the file cannot be made,
// synced or renamed; what write throws passes through. Either way the new
// file is removed.
std::int64_t writeWholeFile(const std::string& path, const std::function<std::int64_t(const std::string&)>& write);

}  // namespace velmarin
