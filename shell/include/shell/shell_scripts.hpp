#pragma once
// The shell's own resources carried in the executable: its two page-side
// scripts and the window icon.

#include <string>
#include <string_view>
#include <vector>

#include "shell/page_server.hpp"

namespace velmarin::shell {

// The message-channel script as stored (shell/scripts/ipc.js).
std::string_view ipcScriptSource();
// The runtime script as stored, without the operations description
// (shell/scripts/runtime.js).
std::string_view runtimeScriptSource();
// The window icon: the application's logo as PNG bytes.
std::string_view windowIconPng();

// The line the runtime script begins with: the full names of the bound
// operations, as a JSON array handed to the bridge object.
std::string operationsDescription(const std::vector<std::string>& fullNames);

// Both scripts as served, for the operations named.
ShellScripts shellScripts(const std::vector<std::string>& fullNames);

}  // namespace velmarin::shell
