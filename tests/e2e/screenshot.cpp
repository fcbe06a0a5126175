/*
 * Captures the X root window to a PNG with an external tool, loads that file into memory and
 * answers questions about its pixels. A capture or load that fails is recorded as a non-fatal test
 * failure and yields a picture of size 0 by 0, so callers check `empty()` before sampling. `mean`
 * and `boxOfColours` both read through `at`, which holds the bounds check and the knowledge of the
 * pixel layout. Boxes measured in the page go through `onScreen` first, because the sampling
 * methods count from the screen's top left corner.
 */
#include "screenshot.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

#include <glib.h>

namespace velmarin::testing {

double Rgb::distanceTo(const Rgb& other) const {
    return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)});
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

namespace {

// Runs a tool of the display to its end; the failure's text, or "" when it
// succeeded.
std::string runTool(const std::vector<std::string>& argv) {
    std::vector<gchar*> args;
    // The pointers borrow the strings of `argv`, which must outlive the spawn call; the null added
    // below marks the end of the list.
    for (const std::string& arg : argv) args.push_back(const_cast<gchar*>(arg.c_str()));
    args.push_back(nullptr);
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    std::string failure;
    // False here means the tool could not be started, and only then is `error` set. A tool that
    // ran but exited badly is caught by the status check below, with its stderr as the
    // explanation.
    if (!g_spawn_sync(nullptr, args.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, &errors, &status, &error)) {
        failure = argv.front() + ": " + error->message;
        g_error_free(error);
    } else if (!g_spawn_check_wait_status(status, nullptr)) {
        failure = argv.front() + " failed: " + (errors ? errors : "");
    }
    g_free(errors);
    return failure;
}

}  // namespace

Screenshot Screenshot::take(const std::string& name) {
    Screenshot shot;
    std::filesystem::create_directories(VELMARIN_SCREENSHOTS);
    // Set before the capture, so that even an empty picture can name its file in later failure
    // messages.
    shot.path_ = (std::filesystem::path(VELMARIN_SCREENSHOTS) / (name + ".png")).string();
    const std::string failure = runTool({"import", "-window", "root", shot.path_});
    if (!failure.empty()) {
        ADD_FAILURE() << failure;
        return shot;
    }
    GError* error = nullptr;
    GdkPixbuf* loaded = gdk_pixbuf_new_from_file(shot.path_.c_str(), &error);
    if (loaded == nullptr) {
        ADD_FAILURE() << "cannot read " << shot.path_ << ": " << error->message;
        g_error_free(error);
        return shot;
    }
    // Takes over the one reference the loader returned; copies of the `Screenshot` share the
    // pixels, and the last one releases them.
    shot.pixels_.reset(loaded, g_object_unref);
    return shot;
}

int Screenshot::width() const {
    return pixels_ ? gdk_pixbuf_get_width(pixels_.get()) : 0;
}

int Screenshot::height() const {
    return pixels_ ? gdk_pixbuf_get_height(pixels_.get()) : 0;
}

Rgb Screenshot::at(int x, int y) const {
    if (!pixels_ || x < 0 || y < 0 || x >= width() || y >= height()) {
        ADD_FAILURE() << "no pixel at " << x << ", " << y << " in " << path_;
        return {};
    }
    // Rows may be padded, so the stride, not width times channels, leads to the next row. A fourth
    // channel, alpha, is skipped over but not read.
    const guchar* row = gdk_pixbuf_read_pixels(pixels_.get()) + y * gdk_pixbuf_get_rowstride(pixels_.get());
    const guchar* pixel = row + x * gdk_pixbuf_get_n_channels(pixels_.get());
    return {double(pixel[0]), double(pixel[1]), double(pixel[2])};
}

Rgb Screenshot::mean(const Box& box, double inset) const {
    // Edges round inwards so that only whole pixels count, and right and bottom are exclusive: x
    // 10.4, width 5 and inset 1 give left 12 and right 14, hence columns 12 and 13.
    const int left = static_cast<int>(std::ceil(box.x + inset));
    const int top = static_cast<int>(std::ceil(box.y + inset));
    const int right = static_cast<int>(std::floor(box.x + box.width - inset));
    const int bottom = static_cast<int>(std::floor(box.y + box.height - inset));
    if (right <= left || bottom <= top) {
        ADD_FAILURE() << "the box " << box.x << ", " << box.y << " " << box.width << "x" << box.height
                      << " has no inside";
        return {};
    }
    Rgb sum;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb pixel = at(x, y);
            sum.r += pixel.r;
            sum.g += pixel.g;
            sum.b += pixel.b;
        }
    }
    const double count = double(right - left) * (bottom - top);
    return {sum.r / count, sum.g / count, sum.b / count};
}

Box Screenshot::boxOfColours(const std::vector<Rgb>& colours, double tolerance) const {
    // The bounds start inside out, so the first match sets all four, and a `right` still at -1
    // means nothing matched.
    int left = width(), top = height(), right = -1, bottom = -1;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const Rgb pixel = at(x, y);
            if (std::none_of(colours.begin(), colours.end(),
                             [&](const Rgb& colour) { return pixel.distanceTo(colour) <= tolerance; })) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Both bounds are inclusive, hence the 1: columns 3 to 7 make a width of 5.
    return {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

Box onScreen(const shell::gtk::testing::WindowGeometry& window, const Box& inPage) {
    // Without a window manager the window has no frame, so its client area
    // begins where the window does; with one, the frame's sides are equal and
    // the title bar takes the rest at the top.
    const int side = (window.width - window.clientWidth) / 2;
    // For a window of 810x635 with a client area of 800x600, side is 5 and top is 635 - 600 - 5 =
    // 30, which leaves 5 for the bottom edge.
    const int top = window.height - window.clientHeight - side;
    return {window.x + side + inPage.x, window.y + top + inPage.y, inPage.width, inPage.height};
}

}  // namespace velmarin::testing
