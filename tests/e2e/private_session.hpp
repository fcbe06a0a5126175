#pragma once
// A desktop session of the test's own, set up before any test of the
// process starts and inherited by the programs it starts: a session bus
// (dbus-daemon), so that no other test's program is seen as the running
// instance, and fresh user folders (XDG_STATE_HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME), so that no other test's recent files are seen. On that bus,
// a recorder stands in for the desktop's notification service
// (org.freedesktop.Notifications): it answers each notification as a
// notification daemon does, records it, and can click it.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session_bus.hpp"

using GMainContext = struct _GMainContext;
using GMainLoop = struct _GMainLoop;
using GDBusConnection = struct _GDBusConnection;

namespace velmarin::testing {

class PrivateSession : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The folder that holds the session's user folders (state/, config/, data/).
    static const std::filesystem::path& home();
    static const std::string& busAddress();

private:
    SessionBus bus_;
};

// One call of Notify as the recorder answered it.
struct Notification {
    std::uint32_t id = 0;          // what the recorder answered
    std::uint32_t replacesId = 0;  // 0: a new notification
    std::string summary, body;
};

class NotificationRecorder {
public:
    // Owns org.freedesktop.Notifications on the session's bus and serves it
    // from a thread of its own.
    NotificationRecorder();
    ~NotificationRecorder();
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<Notification> notifications() const;
    // The ids of the notifications withdrawn (CloseNotification).
    std::vector<std::uint32_t> closed() const;
    // Waits until `count` notifications have been received.
    bool waitForNotifications(std::size_t count, std::chrono::milliseconds timeout);
    // Clicks the notification `id` as a user would (its default action).
    void click(std::uint32_t id);

    // The D-Bus side, on the recorder's thread: records the notification
    // and answers its id; records a withdrawal.
    std::uint32_t notify(const Notification& received);
    void close(std::uint32_t id);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notification> notifications_;
    std::vector<std::uint32_t> closed_;
    std::uint32_t lastId_ = 0;
    bool ready_ = false;

    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    std::thread thread_;
};

}  // namespace velmarin::testing
