/*
 * Gives the tests a desktop session of their own: settings folders in a temporary directory, a
 * message bus, and a notification service that records what it is sent. SetUp stores the bus
 * address that NotificationRecorder connects to, so a recorder can be built only after it. The
 * recorder answers bus calls on its own thread while the test's thread reads the records; one
 * mutex guards them, and a condition variable wakes the waiting test. Clicks go the other way, as
 * a signal sent from the test's thread.
 */
#include "private_session.hpp"

#include <gio/gio.h>

#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

// Both are empty until SetUp has run. They have no lock, so they must be written before a
// recorder's thread reads them.
std::filesystem::path sessionHome;
std::string sessionBus;

// GDBus checks incoming calls against this description and refuses unknown methods and wrong
// argument types itself, which is why serveCall reads its parameters without checking them.
const char* const kNotificationsInterface = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)XML";

// Runs on the recorder's thread, from its main loop; self is the recorder given at registration.
void serveCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer self) {
    auto* recorder = static_cast<NotificationRecorder*>(self);
    const std::string name = method;
    if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        // "&s" lends a pointer into parameters instead of copying, so these strings are not freed
        // and last only as long as the call.
        g_variant_get_child(parameters, 0, "&s", &app);
        g_variant_get_child(parameters, 1, "u", &replaces);
        g_variant_get_child(parameters, 2, "&s", &icon);
        g_variant_get_child(parameters, 3, "&s", &summary);
        g_variant_get_child(parameters, 4, "&s", &body);
        // The 0 is a placeholder: notify chooses the id, which goes back to the caller.
        const std::uint32_t id = recorder->notify({0, replaces, summary, body});
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        recorder->close(id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "GetCapabilities") {
        const gchar* capabilities[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else {
        // Of the described methods only GetServerInformation is left for this branch.
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(ssss)", "recorder", "velmarin tests", "1", "1.2"));
    }
}

}  // namespace

void PrivateSession::SetUp() {
    // Static, so the folders outlive this call and stay until the process ends.
    static TempDir home;
    sessionHome = home.path();
    for (const char* folder : {"state", "config", "data"}) std::filesystem::create_directories(home.path() / folder);
    // GLib remembers these folders the first time they are asked for, so the variables must be set
    // before any code in the process looks them up.
    g_setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), TRUE);

    // If the bus fails to start, SetUp stops here and the address stays empty.
    ASSERT_NO_FATAL_FAILURE(bus_.start());
    sessionBus = bus_.address();
}

void PrivateSession::TearDown() {
    bus_.stop();
}

const std::filesystem::path& PrivateSession::home() {
    return sessionHome;
}
const std::string& PrivateSession::busAddress() {
    return sessionBus;
}

NotificationRecorder::NotificationRecorder() {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
        // GDBus delivers calls to the context that is the thread's default at registration, so
        // this must come before the object is registered; otherwise serveCall would wait on the
        // test's own main loop.
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        connection_ =
            g_dbus_connection_new_for_address_sync(sessionBus.c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, &error);
        if (connection_) {
            // The object is registered before the name is requested, so a client that finds the
            // name also finds the object. The registration keeps its own reference to the
            // interface, so the node can be released.
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kNotificationsInterface, nullptr);
            static const GDBusInterfaceVTable vtable{serveCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
            if (reply) g_variant_unref(reply);
        }
        {
            // Set even when the connection failed, so that the constructor wakes up and reports it
            // instead of waiting forever.
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        changed_.notify_all();
        g_main_loop_run(loop_);
        if (connection_) g_object_unref(connection_);
        g_main_context_pop_thread_default(context_);
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
    EXPECT_TRUE(connection_) << "the recorder could not reach the session bus";
}

NotificationRecorder::~NotificationRecorder() {
    g_main_loop_quit(loop_);
    // The thread uses the loop, the context and this object until it ends, so nothing may be
    // released before the join.
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

std::uint32_t NotificationRecorder::notify(const Notification& received) {
    std::lock_guard lock(mutex_);
    Notification recorded = received;
    // A replacement keeps its id and uses up no new one: with lastId_ at 4, replacing 2 gives 2,
    // and the next fresh notification gets 5. Either way an entry is added, so replacements count
    // in waitForNotifications.
    recorded.id = received.replacesId != 0 ? received.replacesId : ++lastId_;
    notifications_.push_back(recorded);
    changed_.notify_all();
    return recorded.id;
}

void NotificationRecorder::close(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    // Only noted: the notification stays in the list, and no waiter is woken, so a test expecting
    // a close has to poll closed().
    closed_.push_back(id);
}

// Answers a copy made under the lock, as the recorder's thread may append while the caller reads.
std::vector<std::uint32_t> NotificationRecorder::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::vector<Notification> NotificationRecorder::notifications() const {
    std::lock_guard lock(mutex_);
    return notifications_;
}

bool NotificationRecorder::waitForNotifications(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Counts everything since the recorder was built, so waiting for a second notification means
    // passing 2, not 1.
    return changed_.wait_for(lock, timeout, [&] { return notifications_.size() >= count; });
}

void NotificationRecorder::click(std::uint32_t id) {
    // With no destination the signal goes to every subscriber on the bus; the id tells them which
    // notification was clicked.
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    // Waits until the signal has been written out, though the receiver may handle it later.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

}  // namespace velmarin::testing
