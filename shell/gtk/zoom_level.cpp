#include "shell/gtk/zoom_level.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "shell/whole_file.hpp"

namespace velmarin::shell::gtk {
namespace {

// Levels closer than this are the same step: the steps are written with two
// decimals, and a level read back may differ from its step in the last bits.
constexpr double kSameStep = 0.001;

// The most a settings file of one number can sensibly hold.
constexpr std::size_t kMaxFileSize = 64;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

double zoomedIn(double level) {
    const auto next =
        std::find_if(kZoomSteps.begin(), kZoomSteps.end(), [&](double step) { return step > level + kSameStep; });
    return next == kZoomSteps.end() ? kZoomSteps.back() : *next;
}

double zoomedOut(double level) {
    const auto next =
        std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [&](double step) { return step < level - kSameStep; });
    return next == kZoomSteps.rend() ? kZoomSteps.front() : *next;
}

std::filesystem::path zoomLevelFile(const std::filesystem::path& userConfigFolder) {
    return userConfigFolder / "velmarin" / "zoom-level";
}

std::optional<double> parseZoomLevel(std::string_view text) {
    text = trimmed(text);
    double level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!(level >= kZoomSteps.front() && level <= kZoomSteps.back())) return std::nullopt;
    return level;
}

std::string formatZoomLevel(double level) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, level);
    return std::string(text, error == std::errc() ? end : text) + "\n";
}

std::optional<double> readZoomLevel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad() || std::size_t(in.gcount()) > kMaxFileSize) return std::nullopt;
    text.resize(std::size_t(in.gcount()));
    return parseZoomLevel(text);
}

void writeZoomLevel(const std::filesystem::path& file, double level) {
    replaceFileWhole(file, formatZoomLevel(level));
}

}  // namespace velmarin::shell::gtk
