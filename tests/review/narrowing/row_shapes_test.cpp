// The query shapes of a listing's rows made from the shapes of the listing
// before: each row must get the group that shapes made from nothing give it,
// and the groups must come in the same order, however the rows moved,
// changed, came or went between the two listings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "listing/scanned_listing.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/narrowing/row_shapes.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using Texts = std::vector<std::string>;

// 300 texts of a dozen shapes, one row's shape unlike its neighbours'.
Texts queue() {
    const char* forms[] = {"UPDATE orders SET status = 'held' WHERE id = ", "SELECT * FROM t WHERE a IN (1, 2, ",
                           "DELETE FROM sessions WHERE user_id = ", "INSERT INTO log VALUES ("};
    Texts texts;
    for (int i = 0; i < 300; ++i) {
        const std::string suffix = i % 4 == 3 ? ")" : "";
        texts.push_back(forms[i % 4] + std::to_string(i) + suffix + (i % 25 == 0 ? " -- n" : ""));
    }
    texts[150] = "DROP TABLE orders";
    return texts;
}

struct ListingChange {
    const char* name;
    Texts (*next)(Texts);
    friend void PrintTo(const ListingChange& c, std::ostream* out) { *out << c.name; }
};

// text as an SQL string literal.
std::string literalOf(const std::string& text) {
    std::string literal = "'";
    for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

class NextShapes : public testing::DatabaseFixture, public ::testing::WithParamInterface<ListingChange> {
protected:
    // The texts as the pending rows of a file of their own.
    sqlite::Database& fileOf(const std::string& name, const Texts& texts) {
        std::string values;
        for (std::size_t i = 0; i < texts.size(); ++i)
            values += (i == 0 ? "(" : ", (") + std::to_string(i) + ", " + literalOf(texts[i]) + ", 0)";
        return *files.emplace_back(sqlite::Database::open(makeDatabase(name, testing::approvalTable(values))));
    }

    std::vector<std::shared_ptr<sqlite::Database>> files;
};

TEST_P(NextShapes, AreTheShapesMadeFromNothing) {
    // The seed of one connected file, whose listings the shapes follow.
    constexpr std::uint64_t kSeed = 0x5eed;
    const Texts before = queue();
    const Texts after = GetParam().next(before);
    sqlite::Database& first = fileOf("before.db", before);
    sqlite::Database& next = fileOf("after.db", after);
    const RowShapes previous = shapesOfRows(first, *testing::pendingListingOf(first, kSeed));
    const RowShapes reused = shapesOfRows(next, *testing::pendingListingOf(next, kSeed), &previous);
    const RowShapes fresh = shapesOfRows(next, *testing::pendingListingOf(next, kSeed));

    ASSERT_EQ(reused.groups.size(), fresh.groups.size());
    for (std::size_t g = 0; g < fresh.groups.size(); ++g) {
        EXPECT_EQ(reused.groups[g].id, fresh.groups[g].id) << "group " << g;
        EXPECT_EQ(reused.groups[g].text, fresh.groups[g].text) << "group " << g;
    }
    ASSERT_EQ(reused.rows.size(), after.size());
    for (std::size_t row = 0; row < after.size(); ++row)
        ASSERT_EQ(reused.rows[row].group, fresh.rows[row].group) << "row " << row << ": " << after[row];
}

INSTANTIATE_TEST_SUITE_P(Changes, NextShapes,
                         ::testing::Values(ListingChange{"Unchanged", [](Texts texts) { return texts; }},
                                           ListingChange{"RowsAddedAtTheEnd",
                                                         [](Texts texts) {
                                                             texts.push_back("DROP TABLE orders");
                                                             texts.push_back("SELECT name FROM customers WHERE id = 7");
                                                             return texts;
                                                         }},
                                           ListingChange{"RowsDecidedHereAndThere",
                                                         [](Texts texts) {
                                                             for (std::size_t at : {299, 150, 120, 119, 3, 0})
                                                                 texts.erase(texts.begin() + at);
                                                             return texts;
                                                         }},
                                           ListingChange{"ATextChangedInPlace",
                                                         [](Texts texts) {
                                                             texts[40] = "SELECT * FROM t WHERE b = 1";
                                                             texts[41] = texts[42];
                                                             return texts;
                                                         }},
                                           ListingChange{"RowsMovedFarAway",
                                                         [](Texts texts) {
                                                             std::reverse(texts.begin(), texts.end());
                                                             return texts;
                                                         }},
                                           ListingChange{"AllNew",
                                                         [](Texts texts) {
                                                             for (std::string& text : texts)
                                                                 text.insert(0, "VACUUM -- ");
                                                             return texts;
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin
