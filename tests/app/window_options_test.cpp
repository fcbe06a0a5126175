// The options the entry hands to the shell carry the process's own texts.

#include "app/window_options.hpp"

#include <gtest/gtest.h>

namespace velmarin {
namespace {

TEST(WindowOptions, CarryTheWindowTitleAndTheNotificationOfNewQueries) {
    App app;
    const shell::WindowOptions options = windowOptions(app);
    EXPECT_EQ(options.title, "Kelvora Sorgu Onaylayıcı");
    ASSERT_TRUE(options.newQueriesTitle);
    EXPECT_EQ(options.newQueriesTitle(1), "1 yeni sorgu onay bekliyor");
    EXPECT_EQ(options.newQueriesTitle(1234), "1234 yeni sorgu onay bekliyor");
}

}  // namespace
}  // namespace velmarin
