// When the desktop is asked for the user's attention for new items: the
// steps the notice logic asks for as items arrive, the focus changes and
// time goes by.

#include "shell/gtk/arrival_notice.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell::gtk {
namespace {

using namespace std::chrono_literals;
using Step = ArrivalNotice::Step;
const ArrivalNotice::Clock::time_point t0{};

}  // namespace

// How a failed expectation shows a step. Outside the unnamed namespace, so
// that the test framework finds it beside Step.
void PrintTo(const Step& step, std::ostream* out) {
    *out << "{show " << (step.show ? std::to_string(*step.show) : "-") << ", wake "
         << (step.wakeAt ? std::to_string((*step.wakeAt - t0) / 1s) + "s" : "-") << "}";
}

namespace {

const Step kNothing{};
Step show(std::size_t count) {
    return {count, std::nullopt};
}
Step wakeAt(std::chrono::seconds at) {
    return {std::nullopt, t0 + at};
}

TEST(ArrivalNotice, ItemsArrivingWithinTheMinuteAreToldInOneReplacingNoticeWhenItIsUp) {
    ArrivalNotice notice;
    EXPECT_EQ(notice.arrived(1, false, t0 + 5s), show(1));
    EXPECT_EQ(notice.arrived(1, false, t0 + 10s), wakeAt(65s));
    EXPECT_EQ(notice.arrived(2, false, t0 + 15s), kNothing) << "already waiting";
    EXPECT_EQ(notice.due(t0 + 65s), show(4)) << "every item arrived since the window was focused";
    EXPECT_EQ(notice.arrived(1, false, t0 + 130s), show(5)) << "a minute after the last notice";
}

TEST(ArrivalNotice, NothingIsToldWhileFocusedOrWhenNothingArrived) {
    ArrivalNotice notice;
    EXPECT_EQ(notice.arrived(2, true, t0), kNothing);
    EXPECT_EQ(notice.arrived(0, false, t0 + 5s), kNothing);
    EXPECT_EQ(notice.arrived(1, false, t0 + 10s), show(1)) << "what arrived while focused was seen";
}

TEST(ArrivalNotice, FocusingTheWindowForgetsWhatWasNewAndTheWaitingNotice) {
    ArrivalNotice notice;
    EXPECT_EQ(notice.arrived(1, false, t0 + 5s), show(1));
    EXPECT_EQ(notice.arrived(1, false, t0 + 10s), wakeAt(65s));
    notice.focused();
    EXPECT_EQ(notice.due(t0 + 65s), kNothing);
    EXPECT_EQ(notice.arrived(1, false, t0 + 66s), show(1)) << "counted from the focus on";
}

}  // namespace
}  // namespace velmarin::shell::gtk
