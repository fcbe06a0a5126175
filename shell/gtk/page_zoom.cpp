#include "shell/gtk/page_zoom.hpp"

#include <stdexcept>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "log/log.hpp"
#include "shell/gtk/zoom_level.hpp"

namespace velmarin::shell::gtk {
namespace {

// The zoom of one view, and how far the wheel has turned towards the next step.
class PageZoom {
public:
    PageZoom(WebKitWebView* view, std::filesystem::path levelFile) : view_(view), levelFile_(std::move(levelFile)) {
        webkit_web_view_set_zoom_level(view_, readZoomLevel(levelFile_).value_or(kUnzoomed));
    }

    // Ctrl+plus (also Ctrl+= and Ctrl with the keypad's plus, where plus
    // itself needs Shift), Ctrl+minus, Ctrl+0. True for a zoom key, also
    // one that finds the level at its end already.
    bool keyPressed(const GdkEventKey& event) {
        const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask() & ~GDK_SHIFT_MASK;
        if (modifiers != GDK_CONTROL_MASK) return false;
        const double level = webkit_web_view_get_zoom_level(view_);
        switch (event.keyval) {
            case GDK_KEY_plus:
            case GDK_KEY_equal:
            case GDK_KEY_KP_Add:
                return zoomTo(zoomedIn(level));
            case GDK_KEY_minus:
            case GDK_KEY_KP_Subtract:
                return zoomTo(zoomedOut(level));
            case GDK_KEY_0:
            case GDK_KEY_KP_0:
                return zoomTo(kUnzoomed);
            default:
                return false;
        }
    }

    // Ctrl with the wheel: away from the user zooms in. A smooth-scrolling
    // device (a touchpad) reports fractions of a notch; they add up to a step.
    bool scrolled(const GdkEventScroll& event) {
        if ((event.state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return false;
        double notches = 0;
        switch (event.direction) {
            case GDK_SCROLL_UP:
                notches = -1;
                break;
            case GDK_SCROLL_DOWN:
                notches = 1;
                break;
            case GDK_SCROLL_SMOOTH:
                notches = event.delta_y;
                break;
            default:
                return false;  // sideways: the page's own
        }
        wheel_ += notches;
        const double level = webkit_web_view_get_zoom_level(view_);
        if (wheel_ <= -1) {
            wheel_ = 0;
            zoomTo(zoomedIn(level));
        } else if (wheel_ >= 1) {
            wheel_ = 0;
            zoomTo(zoomedOut(level));
        }
        return true;
    }

private:
    bool zoomTo(double level) {
        if (level == webkit_web_view_get_zoom_level(view_)) return true;
        webkit_web_view_set_zoom_level(view_, level);
        // Inside a key or scroll signal: the failure is logged here, never
        // left to unwind GTK's frames.
        try {
            writeZoomLevel(levelFile_, level);
        } catch (const std::runtime_error& failure) {
            log::print("Cannot keep the zoom level in " + levelFile_.string() + ": " + failure.what());
        }
        return true;
    }

    WebKitWebView* const view_;
    const std::filesystem::path levelFile_;
    double wheel_ = 0;
};

}  // namespace

void attachPageZoom(WebKitWebView* view, std::filesystem::path levelFile) {
    auto* zoom = new PageZoom(view, std::move(levelFile));
    // The view owns the zoom; its handlers go with the view.
    g_object_set_data_full(G_OBJECT(view), "velmarin-page-zoom", zoom,
                           [](gpointer data) { delete static_cast<PageZoom*>(data); });
    // Taken before the view's own handling, so the page never sees a zoom key
    // and does not scroll under a zooming wheel.
    g_signal_connect(view, "key-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
                         return static_cast<PageZoom*>(data)->keyPressed(*event);
                     }),
                     zoom);
    gtk_widget_add_events(GTK_WIDGET(view), GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    g_signal_connect(view, "scroll-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer data) -> gboolean {
                         return static_cast<PageZoom*>(data)->scrolled(*event);
                     }),
                     zoom);
}

}  // namespace velmarin::shell::gtk
