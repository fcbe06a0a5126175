#include "shell/gtk/window_size.hpp"

#include <algorithm>

#include <glib.h>

#include "shell/glib_ptr.hpp"
#include "shell/whole_file.hpp"

namespace velmarin::shell::gtk {
namespace {

constexpr const char* kGroup = "Window";
constexpr const char* kWidth = "width";
constexpr const char* kHeight = "height";

// One side as the key file holds it; none when missing, not a whole number
// or outside the kept sides.
std::optional<int> sideOf(GKeyFile* file, const char* key) {
    GError* error = nullptr;
    const gint64 side = g_key_file_get_int64(file, kGroup, key, &error);
    if (const GErrorPtr failed{error}) return std::nullopt;
    if (side < kSmallestKeptSide || side > kLargestKeptSide) return std::nullopt;
    return static_cast<int>(side);
}

}  // namespace

std::filesystem::path windowSizeFile(const std::filesystem::path& userConfigFolder) {
    return userConfigFolder / "velmarin" / "window.ini";
}

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    const GlibPtr<GKeyFile, g_key_file_free> file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
        return std::nullopt;
    }
    const std::optional<int> width = sideOf(file.get(), kWidth);
    const std::optional<int> height = sideOf(file.get(), kHeight);
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

std::string formatWindowSize(WindowSize size) {
    const GlibPtr<GKeyFile, g_key_file_free> file(g_key_file_new());
    g_key_file_set_int64(file.get(), kGroup, kWidth, size.width);
    g_key_file_set_int64(file.get(), kGroup, kHeight, size.height);
    const GCharPtr text(g_key_file_to_data(file.get(), nullptr, nullptr));
    return text.get();
}

std::optional<WindowSize> readWindowSize(const std::filesystem::path& file) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return std::nullopt;
    const GCharPtr held(contents);
    return parseWindowSize(std::string_view(contents, length));
}

void writeWindowSize(const std::filesystem::path& file, WindowSize size) {
    replaceFileWhole(file, formatWindowSize(size));
}

WindowSize fittedInto(WindowSize size, const Rect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0) return size;
    return WindowSize{std::min(size.width, workArea.width), std::min(size.height, workArea.height)};
}

}  // namespace velmarin::shell::gtk
