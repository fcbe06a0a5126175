#pragma once
// Files of the user's own folders (settings, state) that are replaced whole.

#include <filesystem>
#include <string_view>

namespace velmarin::shell {

// Makes `target` hold exactly `text`, creating its folder first. The text is
// written to a fresh file beside it, flushed to the disk and renamed over it
// in one step, so that a reader finds the old content or the new, never a
// part. Throws std::runtime_error with the reason; `target` is then as it
// was and no temporary file is left behind.
void replaceFileWhole(const std::filesystem::path& target, std::string_view text);

}  // namespace velmarin::shell
