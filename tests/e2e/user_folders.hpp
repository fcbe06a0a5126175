#pragma once
// The user folders a started program gets (settings, data, cache, state),
// all inside one test folder, so that what one test's program keeps there,
// a zoom level or the web view's data, no other test's program sees.

#include <map>
#include <optional>
#include <string>

#include "support/temp_dir.hpp"

namespace velmarin::testing {

// The environment that gives a child process its user folders inside `dir`.
inline std::map<std::string, std::optional<std::string>> ownUserFolders(const TempDir& dir) {
    return {{"XDG_CONFIG_HOME", dir.file("config")},
            {"XDG_DATA_HOME", dir.file("data")},
            {"XDG_CACHE_HOME", dir.file("cache")},
            {"XDG_STATE_HOME", dir.file("state")}};
}

}  // namespace velmarin::testing
