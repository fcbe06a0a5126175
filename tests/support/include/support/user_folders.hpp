#pragma once
// The user folders a started program gets (settings, data, state), all
// inside one test folder, so that what one test's program keeps there, a
// zoom level or the web view's data, no other test's program sees.
//
// The cache folder stays the machine's: an accessibility bus that the
// toolkit starts keeps its socket there and announces it on the display,
// where programs started later look for it; in a folder removed with its
// test, they would find a socket that is gone and warn about it.

#include <map>
#include <optional>
#include <string>

#include "support/temp_dir.hpp"

namespace velmarin::testing {

// The environment that gives a child process its user folders inside `dir`.
inline std::map<std::string, std::optional<std::string>> ownUserFolders(const TempDir& dir) {
    return {{"XDG_CONFIG_HOME", dir.file("config")},
            {"XDG_DATA_HOME", dir.file("data")},
            {"XDG_STATE_HOME", dir.file("state")}};
}

}  // namespace velmarin::testing
