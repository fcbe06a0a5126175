// The window's own placement rules against a real X display: the frame a
// window manager announces is taken off the client size.

#include <gtest/gtest.h>

#include <chrono>

#include <gtk/gtk.h>

#include "shell/gtk/toplevel.hpp"

namespace velmarin::shell::gtk {
namespace {

// Builds real GTK windows with createToplevel and reads back their title, background, icon, frame
// and size. The display is opened once for the suite, while each test gets a fresh hidden window
// that is destroyed afterwards. announceFrame plays the window manager's part by writing the
// property that announcedFrameExtents reads, so it has to run before the frame is read or the
// window is shown.
class AppWindowTest : public ::testing::Test {
protected:
    // gtk_init_check reports a missing display by returning FALSE, where gtk_init would end the
    // process.
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

    void SetUp() override { window = createToplevel("Başlık", Rgba{255, 255, 255, 1}, "", gtk_label_new("x")); }
    // GTK holds its own reference to a toplevel, so the window stays until it is destroyed
    // explicitly.
    void TearDown() override { gtk_widget_destroy(window); }

    // Sets the frame extents property the way a window manager does.
    void announceFrame(long left, long right, long top, long bottom) {
        // Format 32 means an array of C long to GDK, even where long has 64 bits; an int array
        // would be misread.
        const long values[] = {left, right, top, bottom};
        // The window must already be realised, though still hidden, since a widget has no
        // GdkWindow before that.
        gdk_property_change(gtk_widget_get_window(window), gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                            gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(values), 4);
        // Waits until the X server has handled the change, so that a read right after it finds the
        // new values.
        gdk_display_sync(gdk_display_get_default());
    }

    GtkWidget* window = nullptr;
};

TEST_F(AppWindowTest, IsCreatedHiddenWithItsTitle) {
    EXPECT_FALSE(gtk_widget_get_visible(window));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Başlık");
}

TEST_F(AppWindowTest, PaintsItsBackgroundInTheColourGivenOpaque) {
    GtkWidget* coloured = createToplevel("t", Rgba{10, 20, 30, 1}, "", gtk_label_new("x"));
    GdkRGBA* colour = nullptr;
    // Hands out a newly allocated copy of the colour, which is why it is freed below.
    gtk_style_context_get(gtk_widget_get_style_context(coloured), GTK_STATE_FLAG_NORMAL, "background-color", &colour,
                          nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_DOUBLE_EQ(colour->red * 255, 10);
    EXPECT_DOUBLE_EQ(colour->green * 255, 20);
    EXPECT_DOUBLE_EQ(colour->blue * 255, 30);
    EXPECT_DOUBLE_EQ(colour->alpha, 1);
    gdk_rgba_free(colour);
    gtk_widget_destroy(coloured);
}

TEST_F(AppWindowTest, NoFrameIsAnnouncedWithoutAWindowManager) {
    const FrameExtents frame = announcedFrameExtents(GTK_WINDOW(window));
    EXPECT_EQ(frame.left + frame.right + frame.top + frame.bottom, 0);
}

TEST_F(AppWindowTest, ReadsTheAnnouncedFrame) {
    announceFrame(2, 3, 30, 4);
    const FrameExtents frame = announcedFrameExtents(GTK_WINDOW(window));
    EXPECT_EQ(frame.left, 2);
    EXPECT_EQ(frame.right, 3);
    EXPECT_EQ(frame.top, 30);
    EXPECT_EQ(frame.bottom, 4);
}

TEST_F(AppWindowTest, ShownWindowLeavesRoomForTheAnnouncedFrame) {
    announceFrame(2, 3, 30, 4);
    // 900 by 700 is the outer size. The client area is what the frame leaves: 900 - 2 - 3 = 895
    // wide and 700 - 30 - 4 = 666 high.
    showCentred(GTK_WINDOW(window), 900, 700);
    EXPECT_TRUE(gtk_widget_get_visible(window));
    int width = 0, height = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The new size arrives with events from the X server, so they are handled until the width
    // fits. The deadline turns a wrong size into a failed expectation instead of an endless loop.
    do {
        while (gtk_events_pending()) gtk_main_iteration();
        gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    } while (width != 895 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(width, 895);
    EXPECT_EQ(height, 666);
}

TEST_F(AppWindowTest, CarriesTheIcon) {
    // The pixels are left uninitialised, as only the 4 by 4 size is checked.
    GdkPixbuf* pixel = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 4, 4);
    gchar* png = nullptr;
    gsize size = 0;
    ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixel, &png, &size, "png", nullptr, nullptr));
    GtkWidget* withIcon = createToplevel("t", Rgba{}, std::string_view(png, size), gtk_label_new("x"));
    // The icon still belongs to the window, so it is not released here.
    GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(withIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 4);
    EXPECT_EQ(gtk_window_get_icon(GTK_WINDOW(window)), nullptr);
    gtk_widget_destroy(withIcon);
    g_free(png);
    g_object_unref(pixel);
}

}  // namespace
}  // namespace velmarin::shell::gtk
