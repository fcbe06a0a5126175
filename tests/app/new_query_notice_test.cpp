// How many new pending queries each listing brings, as listings and
// connections of other files go by.

#include "app/new_query_notice.hpp"

#include <gtest/gtest.h>

namespace velmarin {
namespace {

TEST(NewQueryNotice, TheFirstListingOfAFileOnlySetsTheCount) {
    NewQueryNotice notice;
    EXPECT_EQ(notice.listed(40), 0u);
    EXPECT_EQ(notice.listed(41), 1u);
    notice.fileConnected();
    EXPECT_EQ(notice.listed(900), 0u) << "another file's rows are not new";
    EXPECT_EQ(notice.listed(903), 3u);
}

TEST(NewQueryNotice, OnlyARiseOverThePreviousListingIsNew) {
    NewQueryNotice notice;
    notice.listed(3);
    EXPECT_EQ(notice.listed(5), 2u);
    EXPECT_EQ(notice.listed(2), 0u) << "fewer rows";
    EXPECT_EQ(notice.listed(2), 0u) << "the same rows";
    EXPECT_EQ(notice.listed(3), 1u) << "counted from the drop, not from the highest";
}

}  // namespace
}  // namespace velmarin
