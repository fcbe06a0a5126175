#pragma once
// The program started as a user starts it, `velmarin FILE`: the installed
// executable in a process of its own, with a home and state folders of its
// own (no recent files or decision log kept from another run), timed from
// its start until its window shows the first rows.

#include <filesystem>
#include <optional>

#include "screen_pixels.hpp"

namespace velmarin::bench {

// Starts `executable` on `queue`, with its home and its config, data and
// state folders in `home` (made afresh) and its cache in `cache` (kept
// from start to start, as a user's is: the first start fills the font and
// web caches), and answers the seconds from just before its start until `firstRow`
// shows on the screen, or nothing when it did not within `timeout`. The
// process and the web view's processes below it are ended before this
// returns.
std::optional<double> firstRowsFromStart(const std::filesystem::path& executable, const std::filesystem::path& queue,
                                         const std::filesystem::path& home, const std::filesystem::path& cache,
                                         Screen& screen, const Pixels& firstRow, std::chrono::seconds timeout);

}  // namespace velmarin::bench
