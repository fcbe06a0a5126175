#include "shell/shell_scripts.hpp"

#include <nlohmann/json.hpp>

#include "shell/resource_bundle.hpp"

namespace velmarin::shell {

std::string_view ipcScriptSource() {
    return shellResource("ipc.js");
}

std::string_view runtimeScriptSource() {
    return shellResource("runtime.js");
}

std::string_view windowIconPng() {
    return shellResource("logo.png");
}

std::string operationsDescription(const std::vector<std::string>& fullNames) {
    return "window.__velmarinBridge.operations = " + nlohmann::json(fullNames).dump() + ";\n";
}

ShellScripts shellScripts(const std::vector<std::string>& fullNames) {
    return ShellScripts{std::string(ipcScriptSource()),
                        operationsDescription(fullNames) + std::string(runtimeScriptSource())};
}

}  // namespace velmarin::shell
