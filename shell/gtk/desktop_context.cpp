#include "shell/gtk/desktop_context.hpp"

#include <gtk/gtk.h>

#include "shell/bridge.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/message_bridge.hpp"

namespace velmarin::shell::gtk {
namespace {

constexpr const char* kNotificationId = "new-queries";

}  // namespace

struct DesktopContext::Desktop {
    GtkWindow* window = nullptr;
    GApplication* application = nullptr;
    std::weak_ptr<MessageBridge> page;
    ArrivalNotice notice;
    std::function<std::string(std::size_t count)> newArrivalsTitle;  // empty: no notification
    guint wakeUp = 0;  // the source of a due notice, 0 when none is waiting
    // Watches of the desktop's notification services on the session bus:
    // GTK's own (as GNOME Shell offers it) and the common one, started on
    // demand where the desktop provides it that way. Without one nothing is
    // sent: GLib would only warn that it could not.
    static constexpr const char* kServices[] = {"org.gtk.Notifications", "org.freedesktop.Notifications"};
    guint watches[2] = {0, 0};
    bool present[2] = {false, false};

    ~Desktop() {
        cancelWakeUp();
        unwatch();
    }

    bool canNotify() const { return application != nullptr && (present[0] || present[1]); }

    void servicePresent(const gchar* name, bool there) {
        for (int i = 0; i < 2; ++i)
            if (g_strcmp0(name, kServices[i]) == 0) present[i] = there;
    }

    void watchServices(GDBusConnection* bus) {
        const GBusNameWatcherFlags flags[] = {G_BUS_NAME_WATCHER_FLAGS_NONE, G_BUS_NAME_WATCHER_FLAGS_AUTO_START};
        for (int i = 0; i < 2; ++i) {
            watches[i] = g_bus_watch_name_on_connection(
                bus, kServices[i], flags[i],
                [](GDBusConnection*, const gchar* name, const gchar*, gpointer self) {
                    static_cast<Desktop*>(self)->servicePresent(name, true);
                },
                [](GDBusConnection*, const gchar* name, gpointer self) {
                    static_cast<Desktop*>(self)->servicePresent(name, false);
                },
                this, nullptr);
        }
    }

    void unwatch() {
        for (int i = 0; i < 2; ++i) {
            if (watches[i] != 0) g_bus_unwatch_name(watches[i]);
            watches[i] = 0;
            present[i] = false;
        }
    }

    void cancelWakeUp() {
        if (wakeUp != 0) g_source_remove(wakeUp);
        wakeUp = 0;
    }

    void carryOut(const ArrivalNotice::Step& step, std::weak_ptr<Desktop> self) {
        if (step.show) show(*step.show);
        if (step.wakeAt) {
            cancelWakeUp();
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*step.wakeAt - ArrivalNotice::Clock::now());
            auto* owner = new std::weak_ptr<Desktop>(std::move(self));
            wakeUp = g_timeout_add_full(
                G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(0, wait.count())),
                [](gpointer data) -> gboolean {
                    const std::weak_ptr<Desktop>& weak = *static_cast<std::weak_ptr<Desktop>*>(data);
                    if (std::shared_ptr<Desktop> desktop = weak.lock()) {
                        desktop->wakeUp = 0;
                        desktop->carryOut(desktop->notice.due(ArrivalNotice::Clock::now()), weak);
                    }
                    return G_SOURCE_REMOVE;
                },
                owner, [](gpointer data) { delete static_cast<std::weak_ptr<Desktop>*>(data); });
        }
    }

    void show(std::size_t count) {
        if (window != nullptr) gtk_window_set_urgency_hint(window, TRUE);
        if (!canNotify() || !newArrivalsTitle) return;
        const std::string title = newArrivalsTitle(count);
        const GObjectPtr<GNotification> notification(g_notification_new(title.c_str()));
        // Sent again under the same id, it replaces the one shown; clicking
        // it activates the application, which presents the window.
        g_application_send_notification(application, kNotificationId, notification.get());
    }

    void focusChanged() {
        if (window == nullptr || !gtk_window_is_active(window)) return;
        notice.focused();
        cancelWakeUp();
        gtk_window_set_urgency_hint(window, FALSE);
        if (canNotify()) g_application_withdraw_notification(application, kNotificationId);
    }
};

DesktopContext::DesktopContext(Context& dialogs, std::shared_ptr<const void> keepDialogs,
                               std::function<std::string(std::size_t count)> newArrivalsTitle)
    : dialogs_(dialogs), keepDialogs_(std::move(keepDialogs)), desktop_(std::make_shared<Desktop>()) {
    desktop_->newArrivalsTitle = std::move(newArrivalsTitle);
}

DesktopContext::~DesktopContext() = default;

std::optional<std::string> DesktopContext::openFileDialog(const OpenFileDialogOptions& options) {
    return dialogs_.openFileDialog(options);
}

std::optional<std::string> DesktopContext::saveFileDialog(const SaveFileDialogOptions& options) {
    return dialogs_.saveFileDialog(options);
}

void DesktopContext::messageDialog(const MessageDialogOptions& options) {
    dialogs_.messageDialog(options);
}

void DesktopContext::fileConnected(const std::string& path) {
    postToMain([desktop = desktop_, path] {
        if (desktop->window == nullptr) return;
        if (const GCharPtr uri{g_filename_to_uri(path.c_str(), nullptr, nullptr)})
            gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri.get());
    });
}

void DesktopContext::newArrivals(std::size_t count) {
    postToMain([desktop = desktop_, count] {
        if (desktop->window == nullptr) return;
        const bool focused = gtk_window_is_active(desktop->window);
        desktop->carryOut(desktop->notice.arrived(count, focused, ArrivalNotice::Clock::now()), desktop);
    });
}

void DesktopContext::tellPage(const std::string& event, const std::string& detailJson) {
    postToMain([desktop = desktop_, script = eventScript(event, detailJson)] {
        if (const std::shared_ptr<MessageBridge> page = desktop->page.lock()) page->tell(script);
    });
}

void DesktopContext::attachPage(std::weak_ptr<MessageBridge> bridge) {
    desktop_->page = std::move(bridge);
}

void DesktopContext::attach(GtkWindow* window, GApplication* application) {
    Desktop& desktop = *desktop_;
    if (desktop.window != nullptr) g_signal_handlers_disconnect_by_data(desktop.window, &desktop);
    desktop.cancelWakeUp();
    desktop.unwatch();
    desktop.window = window;
    desktop.application = application;
    if (window == nullptr) return;
    // Without a session bus there is no one to send notifications to.
    if (GDBusConnection* bus = application ? g_application_get_dbus_connection(application) : nullptr)
        desktop.watchServices(bus);
    g_signal_connect_swapped(window, "notify::is-active", G_CALLBACK(+[](Desktop* self) { self->focusChanged(); }),
                             &desktop);
}

}  // namespace velmarin::shell::gtk
