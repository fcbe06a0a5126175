#include "webview_runtime/runtime_version.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace velmarin::webview_runtime {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads one part made only of ASCII digits; from_chars alone would also
// accept what follows a valid prefix, so the whole part must be consumed.
std::optional<std::uint64_t> parsePart(std::string_view part) {
    if (part.empty() || part.front() < '0' || part.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<VersionParts> parseVersion(std::string_view text) {
    text = trimBlanks(text);
    if (const std::size_t blank = text.find(' '); blank != std::string_view::npos) {
        text = text.substr(0, blank);
    }
    if (text.empty()) return std::nullopt;

    VersionParts parts;
    while (true) {
        const std::size_t dot = text.find('.');
        const auto part = parsePart(text.substr(0, dot));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

int compareVersions(const VersionParts& left, const VersionParts& right) {
    const std::size_t count = std::max(left.size(), right.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t a = i < left.size() ? left[i] : 0;
        const std::uint64_t b = i < right.size() ? right[i] : 0;
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

RuntimeStatus classifyRuntime(std::optional<std::string_view> installedVersion) {
    if (!installedVersion) return RuntimeStatus::Missing;
    const auto installed = parseVersion(*installedVersion);
    if (!installed) return RuntimeStatus::Outdated;
    static const VersionParts minimum = *parseVersion(kMinimumRuntimeVersion);
    return compareVersions(*installed, minimum) >= 0 ? RuntimeStatus::UpToDate : RuntimeStatus::Outdated;
}

}  // namespace velmarin::webview_runtime
