#include "shell/gtk/toplevel.hpp"

#include <cstdio>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "shell/glib_ptr.hpp"

namespace velmarin::shell::gtk {
namespace {

void paintBackground(GtkWidget* window, const Rgba& background) {
    char css[96];
    std::snprintf(css, sizeof css, "window { background-color: rgb(%d, %d, %d); }", background.r, background.g,
                  background.b);
    // The style context keeps a reference of its own.
    const GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void setIcon(GtkWindow* window, std::string_view png) {
    if (png.empty()) return;
    const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    const bool loaded =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (loaded) {
        // The window keeps a reference of its own to the loader's icon.
        if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(window, icon);
    } else {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    }
}

// Asks an EWMH window manager to announce the frame it will draw, so the
// outer size is known before the window is first shown.
void requestFrameExtents(GtkWidget* window) {
#ifdef GDK_WINDOWING_X11
    GdkWindow* native = gtk_widget_get_window(window);
    if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return;
    GdkDisplay* display = gdk_window_get_display(native);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(native);
    event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    event.xclient.format = 32;
    XSendEvent(xdisplay, DefaultRootWindow(xdisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
#else
    (void)window;
#endif
}

GdkMonitor* monitorOf(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, native)) return monitor;
    }
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_monitor(display, 0);
}

}  // namespace

GtkWidget* createToplevel(const std::string& title, const Rgba& background, std::string_view iconPng,
                          GtkWidget* content) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    paintBackground(window, background);
    setIcon(GTK_WINDOW(window), iconPng);

    gtk_container_add(GTK_CONTAINER(window), content);
    gtk_widget_show(content);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer child) -> gboolean {
                         gtk_widget_grab_focus(GTK_WIDGET(child));
                         return FALSE;
                     }),
                     content);

    gtk_widget_realize(window);
    requestFrameExtents(window);
    return window;
}

Rect workAreaOf(GtkWindow* window) {
    GdkRectangle area{0, 0, 0, 0};
    if (GdkMonitor* monitor = monitorOf(window)) gdk_monitor_get_workarea(monitor, &area);
    return Rect{area.x, area.y, area.width, area.height};
}

FrameExtents announcedFrameExtents(GtkWindow* window) {
    FrameExtents frame;
#ifdef GDK_WINDOWING_X11
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    if (native == nullptr || !GDK_IS_X11_WINDOW(native)) return frame;
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    if (gdk_property_get(native, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                         gdk_atom_intern_static_string("CARDINAL"), 0, 4 * sizeof(long), FALSE, &type, &format, &length,
                         &data)) {
        const GlibPtr<guchar, g_free> property(data);
        // Format 32 arrives as longs: left, right, top, bottom in device pixels.
        if (format == 32 && length == static_cast<gint>(4 * sizeof(long))) {
            const long* values = reinterpret_cast<const long*>(property.get());
            const int scale = gdk_window_get_scale_factor(native);
            frame = FrameExtents{static_cast<int>(values[0] / scale), static_cast<int>(values[1] / scale),
                                 static_cast<int>(values[2] / scale), static_cast<int>(values[3] / scale)};
        }
    }
#else
    (void)window;
#endif
    return frame;
}

void showCentred(GtkWindow* window, int outerWidth, int outerHeight) {
    const Placement placement =
        centredPlacement(workAreaOf(window), outerWidth, outerHeight, announcedFrameExtents(window));
    gtk_window_resize(window, placement.clientWidth, placement.clientHeight);
    // With the default north-west gravity the window manager puts the
    // frame's outer corner here.
    gtk_window_move(window, placement.x, placement.y);
    gtk_window_present(window);
}

}  // namespace velmarin::shell::gtk
