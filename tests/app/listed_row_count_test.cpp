// Counting the rows of a pending listing for the new-query notice: the rows
// of the real listing text, whatever the queries hold, counted once per text.

#include "app/listed_row_count.hpp"

#include <gtest/gtest.h>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;

class ListedRows : public AppFixture {};

TEST_F(ListedRows, CountsTheRowsOfTheListingTextWhateverTheQueriesHold) {
    // Query texts that look like the start of a row, escaped in the listing.
    connectTo("q.db", approvalTable(R"(('1', '{"id":"2"}', 0), ('2', 'x', 0), ('3', '},{"id":', 0), ('4', 'y', 1))"));
    ListedRowCount count;
    EXPECT_EQ(count.of(app.GetPendingQueries()), 3u);
    EXPECT_EQ(countListedRows("null"), 0u);
    EXPECT_EQ(countListedRows("[]"), 0u);
}

TEST(ListedRowCount, CountsEachTextOnce) {
    ListedRowCount count;
    auto text = std::make_shared<const std::string>(R"([{"id":"1"},{"id":"2"}])");
    EXPECT_EQ(count.of({text, ""}), 2u);
    // The same text object is not read again: its count is the one kept.
    EXPECT_EQ(count.of({text, ""}), 2u);
    EXPECT_EQ(count.of({std::make_shared<const std::string>("null"), ""}), 0u);
    EXPECT_EQ(count.of({nullptr, ""}), 0u);
}

}  // namespace
}  // namespace velmarin
