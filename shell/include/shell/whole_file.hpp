#pragma once
// Files written whole or not at all: the content goes to a new file beside
// the target, which takes the target's name only once it is written and
// synced, in one step, so that a reader finds the old content or the new,
// never a part. A failure part way leaves the target as it was (or absent)
// and no part-written file behind.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmarin::shell {

// Who may read a file written whole: its owner alone (the user's settings
// and state), or whoever any new file lets (0666 less the umask: a file the
// user saves for others to read).
enum class FileAccess { OwnerOnly, Usual };

// Calls write with the path of a new, empty file beside target, then puts
// that file in target's place. Throws std::runtime_error with the reason
// when the file cannot be made, synced or renamed; what write throws passes
// through. Either way the new file is removed.
void replaceFileWith(const std::filesystem::path& target, FileAccess access,
                     const std::function<void(const std::string& newFile)>& write);

// Makes target, readable by its owner alone, hold exactly text, creating
// its folder first. Throws std::runtime_error with the reason.
void replaceFileWhole(const std::filesystem::path& target, std::string_view text);

}  // namespace velmarin::shell
