// When new pending queries are told: the steps the notice logic asks for as
// listings, focus changes and time go by.

#include "shell/gtk/new_query_notice.hpp"

#include <gtest/gtest.h>

#include "shell/gtk/renderer_deaths.hpp"

namespace velmarin::shell::gtk {
namespace {

using namespace std::chrono_literals;
using Step = NewQueryNotice::Step;
// The clock's epoch. Every time in these tests is an offset from it, so no test waits for real
// time to pass.
const NewQueryNotice::Clock::time_point t0{};

}  // namespace

// How a failed expectation shows a step. Outside the unnamed namespace, so
// that the test framework finds it beside Step.
void PrintTo(const Step& step, std::ostream* out) {
    *out << "{show " << (step.show ? std::to_string(*step.show) : "-") << ", wake "
         << (step.wakeAt ? std::to_string((*step.wakeAt - t0) / 1s) + "s" : "-") << "}";
}

namespace {

// Neither a notice to show nor a time to be woken at.
const Step kNothing{};
Step show(std::size_t count) {
    return {count, std::nullopt};
}
// Takes the offset from t0, not from the listing that asks: after a notice at 5s the next may come
// at 5 + 60 = 65s.
Step wakeAt(std::chrono::seconds at) {
    return {std::nullopt, t0 + at};
}

// Forgetting the count makes the next listing a first one again; otherwise 900 after 41 would be
// told as 859 new rows.
TEST(NewQueryNotice, TheFirstListingOfAFileOnlySetsTheCount) {
    NewQueryNotice notice;
    EXPECT_EQ(notice.listed(40, false, t0), kNothing);
    EXPECT_EQ(notice.listed(41, false, t0 + 5s), show(1));
    notice.forgetCount();
    EXPECT_EQ(notice.listed(900, false, t0 + 70s), kNothing) << "another file's rows are not new";
}

// The notice at 5s holds back the gain at 10s until 65s, and the gain at 15s asks for no second
// wake. The notice at 65s says 4, not 3, because it replaces the earlier one and so has to repeat
// its row.
TEST(NewQueryNotice, RowsGainedWithinTheMinuteAreToldInOneReplacingNoticeWhenItIsUp) {
    NewQueryNotice notice;
    notice.listed(0, false, t0);
    EXPECT_EQ(notice.listed(1, false, t0 + 5s), show(1));
    EXPECT_EQ(notice.listed(2, false, t0 + 10s), wakeAt(65s));
    EXPECT_EQ(notice.listed(4, false, t0 + 15s), kNothing) << "already waiting";
    EXPECT_EQ(notice.listed(4, false, t0 + 20s), kNothing);
    EXPECT_EQ(notice.due(t0 + 65s), show(4)) << "every row gained since the window was focused";
    EXPECT_EQ(notice.listed(5, false, t0 + 130s), show(5)) << "a minute after the last notice";
}

// Each listing is compared with the one just before it, focused or not. The counts run 3, 5, 2, 2,
// 3, so the last is a gain of 1 although 5 was seen earlier, and the two rows gained under focus
// are never added.
TEST(NewQueryNotice, NothingIsToldWhileFocusedOrWithoutAGain) {
    NewQueryNotice notice;
    notice.listed(3, false, t0);
    EXPECT_EQ(notice.listed(5, true, t0 + 5s), kNothing);
    EXPECT_EQ(notice.listed(2, false, t0 + 10s), kNothing) << "fewer rows";
    EXPECT_EQ(notice.listed(2, false, t0 + 15s), kNothing) << "the same rows";
    EXPECT_EQ(notice.listed(3, false, t0 + 20s), show(1)) << "a gain after a drop";
}

// A wake already asked for may still arrive after the focus, so due has to answer with nothing
// then. The known count of 2 survives the focus: 3 rows at 66s make 1 new row, not 3.
TEST(NewQueryNotice, FocusingTheWindowForgetsWhatWasNewAndTheWaitingNotice) {
    NewQueryNotice notice;
    notice.listed(0, false, t0);
    EXPECT_EQ(notice.listed(1, false, t0 + 5s), show(1));
    EXPECT_EQ(notice.listed(2, false, t0 + 10s), wakeAt(65s));
    notice.focused();
    EXPECT_EQ(notice.due(t0 + 65s), kNothing);
    EXPECT_EQ(notice.listed(3, false, t0 + 66s), show(1)) << "counted from the focus on";
}

// The minute slides with each death. At 61s the death at 0s no longer counts, which leaves 30s and
// 61s; at 62s the three at 30s, 61s and 62s all fall within it.
TEST(RendererDeaths, TheThirdWithinAMinuteEndsTheRestoring) {
    RendererDeaths deaths;
    EXPECT_TRUE(deaths.recordAndMayReload(t0));
    EXPECT_TRUE(deaths.recordAndMayReload(t0 + 30s));
    EXPECT_TRUE(deaths.recordAndMayReload(t0 + 61s)) << "the first is more than a minute old";
    EXPECT_FALSE(deaths.recordAndMayReload(t0 + 62s)) << "three within a minute";
}

}  // namespace
}  // namespace velmarin::shell::gtk
