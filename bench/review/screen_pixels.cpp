#include "screen_pixels.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace velmarin::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollPeriod = std::chrono::milliseconds(10);

// How far two pixels' colours may be apart and still be one: a row
// painted again a fraction of a pixel away (once the table has measured
// it) differs by a step or two of its text's edges, another text by far
// more.
constexpr int kColourTolerance = 16;

bool samePixel(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu);
        if (std::abs(difference) > kColourTolerance) return false;
    }
    return true;
}

std::size_t samePixels(const Pixels& a, const Pixels& b) {
    if (a.values.size() != b.values.size()) return 0;
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.values.size(); ++i) same += samePixel(a.values[i], b.values[i]) ? 1 : 0;
    return same;
}

}  // namespace

Screen::Screen() {
    // The connection is used from one thread at a time, but not always the
    // one that opened it.
    XInitThreads();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error("cannot open the display");
}

Screen::~Screen() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

Pixels Screen::read(const ScreenArea& area) {
    Pixels pixels{area, {}};
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.values.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    std::uint32_t* out = pixels.values.data();
    for (int y = 0; y < area.height; ++y) {
        // A 32-bit image is read a line at a time, the poll's own cost kept
        // small next to what it measures; other depths pixel by pixel.
        if (image->bits_per_pixel == 32) {
            std::memcpy(out, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                        static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
            for (int x = 0; x < area.width; ++x) out[x] &= 0xffffffu;
        } else {
            for (int x = 0; x < area.width; ++x)
                out[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
        }
        out += area.width;
    }
    XDestroyImage(image);
    return pixels;
}

void Screen::movePointerAway() {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 0, 0);
    XSync(display_, False);
}

std::optional<double> Screen::waitUntilShown(const Pixels& wanted, Clock::time_point since,
                                             std::chrono::seconds timeout) {
    for (auto next = Clock::now(); next - since < timeout; next += kPollPeriod) {
        const auto readAt = Clock::now();
        if (looksLike(read(wanted.area), wanted)) return std::chrono::duration<double>(readAt - since).count();
        std::this_thread::sleep_until(next + kPollPeriod);
    }
    return std::nullopt;
}

Pixels cropped(const Pixels& pixels, const ScreenArea& area) {
    Pixels part{area, {}};
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto line = pixels.values.begin() + static_cast<std::ptrdiff_t>(y - pixels.area.y) * pixels.area.width +
                          (area.x - pixels.area.x);
        part.values.insert(part.values.end(), line, line + area.width);
    }
    return part;
}

bool Screen::waitUntilGone(const Pixels& wanted, std::chrono::seconds timeout) {
    for (const auto until = Clock::now() + timeout; Clock::now() < until; std::this_thread::sleep_for(kPollPeriod)) {
        if (!looksLike(read(wanted.area), wanted)) return true;
    }
    return false;
}

bool looksLike(const Pixels& seen, const Pixels& wanted) {
    return !wanted.values.empty() && samePixels(seen, wanted) * 100 >= wanted.values.size() * 99;
}

bool recognisable(const Pixels& pixels, const Pixels& before) {
    if (pixels.values.empty()) return false;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (std::uint32_t value : pixels.values) ++counts[value];
    std::size_t commonest = 0;
    for (const auto& [value, count] : counts) commonest = std::max(commonest, count);
    const bool holdsText = (pixels.values.size() - commonest) * 100 >= pixels.values.size() * 2;
    return holdsText && !looksLike(before, pixels);
}

}  // namespace velmarin::bench
