#pragma once

#include <optional>
#include <string_view>

#include "webview_runtime/runtime_backend.hpp"
#include "webview_runtime/runtime_version.hpp"

namespace velmarin::webview_runtime {

inline constexpr std::string_view kPromptCaption = "Missing Requirements";
inline constexpr std::string_view kRuntimeRequiredText =
    "The WebView2 runtime is required. Press Ok to download and install. "
    "Note: The installer will download silently so please wait.";
inline constexpr std::string_view kRuntimeNeedsUpdateText =
    "The WebView2 runtime needs updating. Press Ok to download and install. "
    "Note: The installer will download silently so please wait.";
inline constexpr std::string_view kNotInstalledFailure = "WebView2 runtime not installed";
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kInstallFailedText = "The runtime failed to install correctly. Please try again.";
inline constexpr std::string_view kInstallerFileName = "MicrosoftEdgeWebview2Setup.exe";

// The question put to the user for a runtime that is missing or outdated;
// nothing for an up-to-date one.
std::optional<std::string_view> installPrompt(RuntimeStatus status);

// Makes sure a recent enough web view runtime is installed before any window
// exists, offering to download and install it. Answers nothing when the start
// may go on (also after an installer that reported failure: creating the web
// view then decides), or the failure that ends the start.
std::optional<Failure> runRuntimeCheck(RuntimeBackend& backend);

}  // namespace velmarin::webview_runtime
