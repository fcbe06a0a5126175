#include "shell/gtk/testing/controller.hpp"

#include <future>
#include <memory>
#include <optional>

#include <webkit2/webkit2.h>

#include "shell/glib_ptr.hpp"
#include "shell/gtk/desktop_application.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/toplevel.hpp"
#include "shell/gtk/window.hpp"

namespace velmarin::shell::gtk::testing {
namespace {

// Waits for `result`, giving up once the window has gone (work queued for the
// main thread after its loop ended never runs).
template <class T>
std::optional<T> awaitUnlessEnded(std::future<T>& result, const Window& window) {
    using namespace std::chrono_literals;
    while (result.wait_for(20ms) != std::future_status::ready) {
        if (window.ended()) return std::nullopt;
    }
    return result.get();
}

// Runs `work` with the live window on the main thread.
template <class T, class F>
std::optional<T> onMain(const std::shared_ptr<Window>& window, F work) {
    auto done = std::make_shared<std::promise<std::optional<T>>>();
    std::future<std::optional<T>> result = done->get_future();
    postToMain([window, done, work]() mutable {
        if (window->view() == nullptr) {
            done->set_value(std::nullopt);
        } else {
            done->set_value(work(*window));
        }
    });
    std::optional<std::optional<T>> outcome = awaitUnlessEnded(result, *window);
    return outcome ? *outcome : std::nullopt;
}

const ScriptResult kWindowGone{false, "the window has closed"};

void scriptFinished(GObject* view, GAsyncResult* outcome, gpointer data) {
    std::unique_ptr<std::promise<ScriptResult>> done(static_cast<std::promise<ScriptResult>*>(data));
    GError* failure = nullptr;
    const GObjectPtr<JSCValue> value(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), outcome, &failure));
    const GErrorPtr error(failure);
    if (!value) {
        done->set_value({false, error ? error->message : "unknown failure"});
        return;
    }
    const GCharPtr json(jsc_value_to_json(value.get(), 0));
    done->set_value({true, json ? json.get() : "undefined"});
}

WindowGeometry geometryOf(GtkWindow* window) {
    WindowGeometry geometry;
    geometry.title = gtk_window_get_title(window) ? gtk_window_get_title(window) : "";
    gtk_window_get_size(window, &geometry.clientWidth, &geometry.clientHeight);
    const Rect work = workAreaOf(window);
    geometry.workX = work.x;
    geometry.workY = work.y;
    geometry.workWidth = work.width;
    geometry.workHeight = work.height;
    geometry.visible = gtk_widget_get_mapped(GTK_WIDGET(window));
    geometry.active = gtk_window_is_active(window);
    geometry.urgent = gtk_window_get_urgency_hint(window);
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
        GdkRectangle frame;
        gdk_window_get_frame_extents(native, &frame);
        geometry.x = frame.x;
        geometry.y = frame.y;
        geometry.width = frame.width;
        geometry.height = frame.height;
        const GdkWindowState state = gdk_window_get_state(native);
        geometry.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
        geometry.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
        geometry.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    }
    return geometry;
}

void sendKey(GtkWindow* window, unsigned keyval, unsigned modifiers) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkKeymapKey* found = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &found, &count);
    const GlibPtr<GdkKeymapKey[], g_free> keys(found);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        const GlibPtr<GdkEvent, gdk_event_free> event(gdk_event_new(type));
        // The event holds a reference to its window and drops it when freed.
        event->key.window = newReference(gtk_widget_get_window(GTK_WIDGET(window))).release();
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = modifiers;
        if (count > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        gdk_event_set_device(event.get(), gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event.get());
    }
}

}  // namespace

Controller::Controller(std::shared_ptr<Window> window) : window_(std::move(window)) {}

ScriptResult Controller::evaluate(const std::string& body) {
    auto done = std::make_shared<std::promise<ScriptResult>>();
    std::future<ScriptResult> result = done->get_future();
    postToMain([window = window_, body, done] {
        WebKitWebView* view = window->view();
        if (view == nullptr) {
            done->set_value(kWindowGone);
            return;
        }
        webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                       nullptr, nullptr, nullptr, scriptFinished,
                                                       new std::promise<ScriptResult>(std::move(*done)));
    });
    return awaitUnlessEnded(result, *window_).value_or(kWindowGone);
}

bool Controller::waitForLoads(int count, std::chrono::milliseconds timeout) {
    return window_->waitForLoads(count, timeout);
}

int Controller::completedLoads() {
    return window_->completedLoads();
}

WindowGeometry Controller::geometry() {
    return onMain<WindowGeometry>(window_, [](Window& window) { return geometryOf(window.window()); })
        .value_or(WindowGeometry{});
}

void Controller::loadHtml(const std::string& html, const std::string& baseUri) {
    onMain<bool>(window_, [html, baseUri](Window& window) {
        webkit_web_view_load_html(window.view(), html.c_str(), baseUri.c_str());
        return true;
    });
}

void Controller::pressKey(unsigned keyval, unsigned modifiers) {
    onMain<bool>(window_, [keyval, modifiers](Window& window) {
        sendKey(window.window(), keyval, modifiers);
        return true;
    });
}

void Controller::close() {
    postToMain([window = window_] {
        if (!window->ended()) window->requestClose();
    });
}

int runWithController(WindowOptions options, Context* dialogs, const std::function<void(Controller&)>& onWindowCreated,
                      const std::vector<std::string>& arguments) {
    // Lives until the run has returned, like the window it drives.
    std::optional<Controller> controller;
    return runDesktop(std::move(options), arguments, dialogs, [&](const std::shared_ptr<Window>& window) {
        controller.emplace(window);
        if (onWindowCreated) onWindowCreated(*controller);
    });
}

}  // namespace velmarin::shell::gtk::testing
