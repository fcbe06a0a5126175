// Search, query shapes and decisions on a narrowed listing, as the page
// calls them: the rows a filter selects are listed, counted and decided
// exactly, whatever was added to the file after they were listed. Against
// real database files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;
using testing::RawConnection;

// Tests here connect a file with connectTo, then work in two steps: a filtered listing answers a
// summary holding a tag and a count, and the rows or a decision are asked for with that tag. The
// helpers build the filter, parse the JSON answers and fetch the rows behind a summary, so a test
// can compare ids alone.
class AppNarrowedListing : public AppFixture {
protected:
    static nlohmann::json parse(const json::JsonText& text) { return nlohmann::json::parse(*text.text); }

    // Writes all three keys, with null for a level or shape left out, so filter("orders", "high")
    // gives {"level":"high","shape":null,"text":"orders"}.
    static std::string filter(const std::string& text, const char* level = nullptr, const char* shape = nullptr) {
        nlohmann::json filter = {{"text", text}, {"level", nullptr}, {"shape", nullptr}};
        if (level != nullptr) filter["level"] = level;
        if (shape != nullptr) filter["shape"] = shape;
        return filter.dump();
    }

    std::vector<std::string> idsOf(const nlohmann::json& summary) {
        std::vector<std::string> ids;
        const auto count = summary["count"].get<std::int64_t>();
        // One row more than the count is asked for, so a listing longer than its summary says
        // shows up as an extra id instead of being cut off: a count of 2 asks for 3.
        for (const auto& row : parse(app.ListingRows(summary["tag"], 0, count + 1))) ids.push_back(row["id"]);
        return ids;
    }

    // Takes the same two steps as idsOf, with the tag that PendingShapes answers, and again asks
    // for one more than the count.
    nlohmann::json shapes(const std::string& filterJson) {
        const nlohmann::json summary = parse(app.PendingShapes(filterJson));
        return parse(app.ShapeRows(summary["tag"], 0, summary["count"].get<std::int64_t>() + 1));
    }
};

struct SearchCase {
    const char* name;
    std::string words;
    std::vector<std::string> ids;
    // GoogleTest finds this by its argument type and prints the case's name in place of the
    // struct's raw bytes.
    friend void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }
};

// Texts a reviewer searches among, Turkish letters and line breaks included.
const std::string kTexts = approvalTable(
    "('1', 'SELECT * FROM müşteri WHERE şehir = ''İSTANBUL''', 0),"
    "('2', 'UPDATE siparis SET durum = ''IRMAK'' WHERE id = 4', 0),"
    "('3', 'DELETE FROM orders', 0),"
    "('4', 'SELECT a' || char(10) || 'FROM orders WHERE b = 1', 0),"
    "('5', 'INSERT INTO log VALUES (''ırmak'')', 0),"
    "('6', 'select * from Orders where note = ''istanbul''', 1)");

class Search : public AppNarrowedListing, public ::testing::WithParamInterface<SearchCase> {};

// Row 6 is already approved, so it is in none of the expected lists, even for "istanbul", which
// its text holds.
TEST_P(Search, ListsThePendingRowsWhoseTextHoldsTheWords) {
    connectTo("q.db", kTexts);
    const nlohmann::json summary = parse(app.PendingListingFiltered(filter(GetParam().words)));
    EXPECT_EQ(idsOf(summary), GetParam().ids);
    EXPECT_EQ(summary["count"], GetParam().ids.size());
    // The total is that of the pending rows before the search, so it stays 5 even for the case
    // that lists none.
    EXPECT_EQ(summary["total"], 5);
}

// Dotted and dotless i match each other in both cases: 'irmak' finds IRMAK in row 2 and ırmak in
// row 5. A space in the words matches a line break in the text, so "a from orders" finds row 4.
// Words of spaces alone narrow nothing and list the five pending rows.
INSTANTIATE_TEST_SUITE_P(Words, Search,
                         ::testing::Values(SearchCase{"dotted_capital_i_found_by_i", "istanbul", {"1"}},
                                           SearchCase{"dotless_capital_found_by_dotless_i", "ırmak", {"2", "5"}},
                                           SearchCase{"turkish_letters_in_upper_case", "MÜŞTERİ", {"1"}},
                                           SearchCase{"a_keyword_typed_in_lower_case", "insert into", {"5"}},
                                           SearchCase{"inside_a_string_literal", "'irmak'", {"2", "5"}},
                                           SearchCase{"across_a_line_break", "a from orders", {"4"}},
                                           SearchCase{
                                               "spacing_alone_searches_nothing", "  ", {"1", "2", "3", "4", "5"}},
                                           SearchCase{"nothing_matches", "invoice", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The word "orders" is in rows 3, 4 and 6, and row 6 is approved, which leaves 3 and 4. Row 3
// deletes without a WHERE and counts as high, row 4 is a plain select and counts as low.
TEST_F(AppNarrowedListing, ASearchCombinesWithALevelAndCountsTheLevelsWithinTheSearch) {
    connectTo("q.db", kTexts);
    const nlohmann::json searched = parse(app.PendingListingFiltered(filter("orders")));
    EXPECT_EQ(idsOf(searched), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(searched["levels"], nlohmann::json::parse(R"({"high":1,"moderate":0,"low":1})"));

    const nlohmann::json high = parse(app.PendingListingFiltered(filter("orders", "high")));
    EXPECT_EQ(idsOf(high), (std::vector<std::string>{"3"}));
    // The listing now holds row 3 alone, yet its levels still count one low row: the level narrows
    // the rows and not the counts.
    EXPECT_EQ(high["levels"], searched["levels"]) << "the level buttons count within the search";

    // The approved rows are searched on their own.
    const nlohmann::json approved = parse(app.ApprovedListingFiltered(filter("İSTANBUL")));
    // Row 1 holds the same word but is pending, so it is left out here, and the total of 1 counts
    // approved rows.
    EXPECT_EQ(idsOf(approved), (std::vector<std::string>{"6"}));
    EXPECT_EQ(approved["total"], 1);
}

TEST_F(AppNarrowedListing, AFilterThatCannotBeReadFailsSayingWhy) {
    connectTo("q.db", kTexts);
    // The filters are written out by hand, since filter() cannot make an array or a number as the
    // text. They also leave keys out, and the reason given is still the wrong value and not the
    // missing key.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[]", "a filter is a JSON object"},
        {R"({"text":5})", R"(the filter's "text" is not a string)"},
        {R"({"level":"severe"})", R"(no risk level "severe"; the levels are high, moderate and low)"},
        {R"({"shape":"xyz"})", R"("xyz" is no shape's id)"}};
    for (const auto& sentAndReason : cases) {
        const std::string& sent = sentAndReason.first;
        EXPECT_EQ(failureOf([&] { app.PendingListingFiltered(sent); }), sentAndReason.second) << sent;
    }
}

// Two templates, written with other values each time, and a third shape.
const std::string kTemplated = approvalTable(
    "('1', 'UPDATE orders SET status = ''sent'' WHERE id = 1', 0),"
    "('2', 'SELECT * FROM t WHERE a IN (1, 2, 3)', 0),"
    "('3', 'update orders  set status = ''paid'' where id = 22 -- retry', 0),"
    "('4', 'UPDATE orders SET status = ''lost'' WHERE id = 3', 0),"
    "('5', 'SELECT * FROM t WHERE a IN (9)', 0),"
    "('6', 'DELETE FROM orders', 0),"
    "('7', 'UPDATE orders SET status = ''x'' WHERE id = 4', 1)");

// Values become question marks, and letter case, spacing and a trailing comment make no
// difference, so row 3 joins rows 1 and 4. Lists of three values and of one both become IN (?).
// Row 7 fits the first shape too but is approved, so that shape counts 3 and not 4.
TEST_F(AppNarrowedListing, ShapesGroupThePendingQueriesMostFrequentFirst) {
    connectTo("q.db", kTemplated);
    const nlohmann::json listed = shapes(filter(""));
    // An assertion that stops the test, because the lines below index the three shapes.
    ASSERT_EQ(listed.size(), 3U);
    EXPECT_EQ(listed[0]["text"], "UPDATE orders SET status = ? WHERE id = ?");
    EXPECT_EQ(listed[0]["count"], 3);
    EXPECT_EQ(listed[0]["risk"], "moderate");
    // The example is a query as it was written, values included, here that of row 1, the first of
    // its shape in the file.
    EXPECT_EQ(listed[0]["example"], "UPDATE orders SET status = 'sent' WHERE id = 1");
    EXPECT_EQ(listed[1]["text"], "SELECT * FROM t WHERE a IN (?)");
    EXPECT_EQ(listed[1]["count"], 2);
    EXPECT_EQ(listed[2]["text"], "DELETE FROM orders");
    EXPECT_EQ(listed[2]["risk"], "high");

    // The id from a shape's row goes back in as the filter's shape, which lists the rows that the
    // shape counted.
    const nlohmann::json ofShape =
        parse(app.PendingListingFiltered(filter("", nullptr, listed[0]["shape"].get<std::string>().c_str())));
    EXPECT_EQ(idsOf(ofShape), (std::vector<std::string>{"1", "3", "4"}));

    // Shapes of a search's rows only.
    const nlohmann::json searched = shapes(filter("paid"));
    ASSERT_EQ(searched.size(), 1U);
    // The word "paid" is in row 3 alone, so the shape that counted 3 above counts 1 within this
    // search.
    EXPECT_EQ(searched[0]["count"], 1);
}

TEST_F(AppNarrowedListing, AShapesDecisionActsOnExactlyItsListingAndLogsOneBatch) {
    const std::string file = connectTo("q.db", kTemplated);
    const std::string shape = shapes(filter(""))[0]["shape"];
    // The tag stands for rows 1, 3 and 4 as they are now. It has to be taken before the file is
    // changed below, or there would be no later row to leave alone.
    const nlohmann::json ofShape = parse(app.PendingListingFiltered(filter("", nullptr, shape.c_str())));
    // A row of the same shape written after the listing, and a listed one
    // approved meanwhile.
    RawConnection(file).run(
        "INSERT INTO Approval VALUES ('8', 'UPDATE orders SET status = ''new'' WHERE id = 8', 0);"
        "UPDATE Approval SET approved = 1 WHERE id = '4'");

    app.RejectListing(ofShape["tag"]);

    // Rows 1 and 3 are deleted. Row 4 stays because it was approved after the listing, and row 8
    // stays because it was not listed, though its shape is the same.
    EXPECT_EQ(column(file, "SELECT id FROM Approval ORDER BY rowid"),
              (std::vector<std::string>{"2", "4", "5", "6", "7", "8"}));
    const nlohmann::json history = parse(app.DecisionHistory(R"({"onlyThisFile":true})"));
    // Two entries, for rows 1 and 3: row 4 was listed but not rejected, so it is not logged. The
    // test stops here on another count, since both entries are indexed below.
    ASSERT_EQ(history["count"], 2);
    const nlohmann::json entries = parse(app.DecisionHistoryRows(history["tag"], 0, 2));
    EXPECT_EQ(entries[0]["action"], "reject");
    EXPECT_EQ(entries[0]["batchId"], entries[1]["batchId"]);

    // Approving a shape's listing leaves the rows added after it pending.
    const nlohmann::json listed = shapes(filter(""));
    // One pending row of the UPDATE shape is left, row 8, against rows 2 and 5 of this one, so the
    // order of the shapes has changed.
    EXPECT_EQ(listed[0]["text"], "SELECT * FROM t WHERE a IN (?)") << "now the most frequent";
    const std::string selects = listed[0]["shape"];
    const nlohmann::json selectListing = parse(app.PendingListingFiltered(filter("", nullptr, selects.c_str())));
    // Row 9 has the listed shape but comes after the listing, so the approval takes rows 2 and 5
    // and leaves 9 pending beside 6 and 8.
    RawConnection(file).run("INSERT INTO Approval VALUES ('9', 'SELECT * FROM t WHERE a IN (7, 8)', 0)");
    app.ApproveListing(selectListing["tag"]);
    EXPECT_EQ(column(file, "SELECT id FROM Approval WHERE approved = 0 ORDER BY rowid"),
              (std::vector<std::string>{"6", "8", "9"}));
}

// Such a table has no rowid to tell its rows by, so searching, shaping and deciding must all work
// without one.
TEST_F(AppNarrowedListing, ATableWithoutRowidIsSearchedShapedAndDecided) {
    const std::string file = connectTo(
        "q.db",
        "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER) WITHOUT ROWID;"
        "INSERT INTO Approval VALUES ('b', 'DELETE FROM t WHERE id = 1', 0), ('a', 'DELETE FROM t WHERE id = 2', 0),"
        "('c', 'SELECT 1', 0);");
    const nlohmann::json found = parse(app.PendingListingFiltered(filter("delete")));
    // The rows come in the order of the primary key, a before b, although b was inserted first.
    EXPECT_EQ(idsOf(found), (std::vector<std::string>{"a", "b"}));
    const nlohmann::json listed = shapes(filter(""));
    EXPECT_EQ(listed[0]["count"], 2);
    // Both deletes differ in one value and share a shape, so approving that shape's listing takes
    // a and b together.
    app.ApproveListing(
        parse(app.PendingListingFiltered(filter("", nullptr, listed[0]["shape"].get<std::string>().c_str())))["tag"]);
    // Ordering by rowid, as the other tests do, would be an error in SQLite on this table. One row
    // is left, so no order is needed.
    EXPECT_EQ(column(file, "SELECT id FROM Approval WHERE approved = 0"), (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace velmarin
