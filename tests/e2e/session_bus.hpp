#pragma once
// A session bus of the test's own (dbus-daemon), so that nothing the test
// starts meets the user's session or another test's. The daemon gets no
// display, so nothing it starts publishes itself on the display's root
// window, where it would outlive the test.

#include <string>

using GSubprocess = struct _GSubprocess;

namespace velmarin::testing {

class SessionBus {
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Starts the daemon and points this process, and every program it starts
    // from then on, at it (DBUS_SESSION_BUS_ADDRESS). A test failure when it
    // cannot: call it inside ASSERT_NO_FATAL_FAILURE.
    void start();
    // Ends the daemon, and with it whatever it started on request.
    void stop();

    const std::string& address() const { return address_; }

private:
    GSubprocess* daemon_ = nullptr;
    std::string address_;
};

}  // namespace velmarin::testing
