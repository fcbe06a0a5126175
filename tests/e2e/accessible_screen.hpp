#pragma once
// A program's window as a screen reader meets it: read through the
// accessibility bus (AT-SPI) the way a screen reader walks a window, on a
// session bus of the test program's own, so that it reads only the programs
// the test starts and leaves nothing behind on the machine's or the shared
// virtual display's buses.

#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "session_bus.hpp"

namespace velmarin::testing {

struct Unref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
using AccessibleRef = std::unique_ptr<AtspiAccessible, Unref>;

// A session bus of the test's own, and the accessibility bus it starts on
// request (org.a11y.Bus brings up at-spi-bus-launcher, which starts the bus
// and its registry). This process and every child it starts reach both
// through DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS. Every test
// program built with accessible_screen.cpp has one as its global
// environment.
class AccessibilityBus : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    SessionBus bus_;
};

std::string nameOf(AtspiAccessible* accessible);
AtspiRole roleOf(AtspiAccessible* accessible);
std::vector<AccessibleRef> childrenOf(AtspiAccessible* accessible);
bool hasState(AtspiAccessible* accessible, AtspiStateType state);

// The first accessible at or below `root`, in document order, that `wanted`
// accepts.
AccessibleRef findFirst(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& wanted);

// The running application whose process is `pid`, as the registry lists it.
AccessibleRef applicationOf(pid_t pid);

// Every text at or below `accessible`, as its Text interface gives it, in
// document order.
void collectTexts(AtspiAccessible* accessible, std::vector<std::string>& texts);

struct Table {
    int rowCount = 0;  // as the table reports it
    std::vector<std::vector<std::string>> rows;
    bool operator==(const Table&) const = default;
};

// A screen as a screen reader presents it: the window's name, then the
// page's headings, buttons and tables in document order.
struct Screen {
    std::string window;
    std::vector<std::string> headings;
    std::vector<std::string> buttons;
    std::vector<Table> tables;
    bool operator==(const Screen&) const = default;
};

void PrintTo(const Screen& screen, std::ostream* out);

// The screen of `application` as read now, from its window down. The page
// redraws under the reader, so every read starts afresh rather than from
// what libatspi remembers of an earlier one. Empty while the application
// shows no window.
Screen readScreen(AtspiAccessible* application);

}  // namespace velmarin::testing
