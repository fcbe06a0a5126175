#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmarin::webview_runtime {

// The oldest web view runtime the window shell works with.
inline constexpr std::string_view kMinimumRuntimeVersion = "94.0.992.31";

// A dotted version such as "94.0.992.31", one number per part.
using VersionParts = std::vector<std::uint64_t>;

// Reads a version as its dotted decimal parts. Surrounding blanks are
// dropped, and a channel label after the numbers ("94.0.992.31 beta", as
// pre-release runtimes report themselves) is ignored. Anything else that is
// not digits separated by single dots (empty parts, signs, letters, numbers
// too large for 64 bits) gives no result.
std::optional<VersionParts> parseVersion(std::string_view text);

// Compares part by part as numbers; a missing part counts as 0, so "95" and
// "95.0.0.0" are equal. Negative, zero or positive like a three-way compare.
int compareVersions(const VersionParts& left, const VersionParts& right);

// What the installed runtime means for the start.
enum class RuntimeStatus {
    UpToDate,  // at least kMinimumRuntimeVersion
    Missing,   // no runtime found
    Outdated,  // older than kMinimumRuntimeVersion
};

// Classifies the installed runtime's version, or its absence. A version that
// cannot be read is treated as outdated: a runtime is there, but nothing
// shows it is recent enough, and installing the current one fixes both.
RuntimeStatus classifyRuntime(std::optional<std::string_view> installedVersion);

}  // namespace velmarin::webview_runtime
