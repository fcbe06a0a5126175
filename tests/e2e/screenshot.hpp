#pragma once
// Pictures of the whole X screen the tests run on, taken with ImageMagick's
// `import` as any outside observer would, kept as PNG files in the build
// folder and read back pixel by pixel.

#include <memory>
#include <string>
#include <vector>

#include "page.hpp"
#include "shell/gtk/testing/controller.hpp"
#include "shell/window.hpp"

using GdkPixbuf = struct _GdkPixbuf;

namespace velmarin::testing {

struct Rgb {
    double r = 0, g = 0, b = 0;
    // Relative luminance weights on the 0..255 values.
    double brightness() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
    // The largest difference in one channel.
    double distanceTo(const Rgb& other) const;
};

std::ostream& operator<<(std::ostream& out, const Rgb& colour);

class Screenshot {
public:
    // Takes the screen into `<screenshots folder>/<name>.png`; a failure
    // fails the test and leaves the picture empty.
    static Screenshot take(const std::string& name);

    bool empty() const { return !pixels_; }
    const std::string& path() const { return path_; }
    int width() const;
    int height() const;

    Rgb at(int x, int y) const;
    // The mean colour of the pixels inside `box` (screen pixels), shrunk by
    // `inset` on every side so that edges and rounded corners stay out.
    Rgb mean(const Box& box, double inset = 0) const;

    // The smallest box that holds every pixel within `tolerance` in each
    // channel of one of `colours`; a box of no size when there is none.
    Box boxOfColours(const std::vector<Rgb>& colours, double tolerance) const;

private:
    std::string path_;
    std::shared_ptr<GdkPixbuf> pixels_;
};

// Where a box of the page lies on the screen, given where the window is.
// The web view fills the window's client area.
Box onScreen(const shell::gtk::testing::WindowGeometry& window, const Box& inPage);

}  // namespace velmarin::testing
