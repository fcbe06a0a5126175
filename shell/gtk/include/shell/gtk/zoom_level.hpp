#pragma once
// The page's zoom levels and how the user's level is kept between starts:
// one decimal number on a line of its own, in a file of the user's settings
// folder. Plain C++: nothing here needs the toolkit.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::shell::gtk {

// The steps the page zooms by, smallest to largest; 1 is the page as written.
inline constexpr std::array<double, 13> kZoomSteps{0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
inline constexpr double kUnzoomed = 1.0;

// The next step above or below `level`; the largest or smallest step stays
// where it is. A level between two steps goes to the nearer one that way.
double zoomedIn(double level);
double zoomedOut(double level);

// The file of the level inside the user's settings folder
// (`<userConfigFolder>/velmarin/zoom-level`).
std::filesystem::path zoomLevelFile(const std::filesystem::path& userConfigFolder);

// A level written by formatZoomLevel, white space around it allowed; none
// for anything else, and for a number outside the steps' range.
std::optional<double> parseZoomLevel(std::string_view text);
std::string formatZoomLevel(double level);

// The level kept in `file`; none when there is no such file or it does not
// hold a level, which then counts as no level kept.
std::optional<double> readZoomLevel(const std::filesystem::path& file);

// Keeps `level` in `file`, creating its folder. The file is replaced whole,
// so a reader finds the old level or the new one, never a part. On failure
// throws std::runtime_error with the reason, and the file is as it was.
void writeZoomLevel(const std::filesystem::path& file, double level);

}  // namespace velmarin::shell::gtk
