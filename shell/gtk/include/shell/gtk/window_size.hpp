#pragma once
// How the size the user gave the window is kept between starts: a GLib key
// file in the user's settings folder, beside the page's zoom level,
//
//   [Window]
//   width=1200
//   height=800
//
// the window's outer size in logical pixels, frame included, as the window
// is asked to be at its first start.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/gtk/window_placement.hpp"

namespace velmarin::shell::gtk {

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The smallest and largest sides kept; a file outside them holds no size
// (a hand-edited or damaged one).
inline constexpr int kSmallestKeptSide = 200;
inline constexpr int kLargestKeptSide = 16384;

// The file of the size inside the user's settings folder
// (`<userConfigFolder>/velmarin/window.ini`).
std::filesystem::path windowSizeFile(const std::filesystem::path& userConfigFolder);

// The size a key file's text holds; none for a text that is no key file,
// lacks a side, or holds one that is not a whole number within the kept
// sides.
std::optional<WindowSize> parseWindowSize(std::string_view text);
std::string formatWindowSize(WindowSize size);

// The size kept in `file`; none when there is no such file or it holds none.
std::optional<WindowSize> readWindowSize(const std::filesystem::path& file);

// Keeps `size` in `file`, replaced whole (see replaceFileWhole); throws
// std::runtime_error with the reason, and the file is then as it was.
void writeWindowSize(const std::filesystem::path& file, WindowSize size);

// `size` made to fit inside `workArea` side by side; a work area of no size
// (none known) leaves it as it is.
WindowSize fittedInto(WindowSize size, const Rect& workArea);

}  // namespace velmarin::shell::gtk
