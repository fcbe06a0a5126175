// A listing read a range at a time keeps each row's key, not the row: its
// rows are read from the file when the page asks for them, and decided by
// their keys. Against real files of every kind of key: the rows must be
// found again, read as the file holds them now, and a row that took a
// listed row's key since the listing must never be decided in its place.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "listing/scanned_listing.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/narrowing/narrowed_listing.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;
using testing::RawConnection;

class ListedRowKeys : public AppFixture {
protected:
    static nlohmann::json parse(const json::JsonText& text) { return nlohmann::json::parse(*text.text); }

    // Every row of the listing whose summary is summary.
    nlohmann::json rowsOf(const nlohmann::json& summary) {
        return parse(app.ListingRows(summary["tag"], 0, summary["count"].get<std::int64_t>()));
    }

    static std::vector<std::string> idsOf(const nlohmann::json& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row["id"]);
        return ids;
    }
};

struct TableCase {
    const char* name;
    std::string schema;
    friend void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }
};

class EveryKey : public ListedRowKeys, public ::testing::WithParamInterface<TableCase> {};

TEST_P(EveryKey, ListsReadsSearchesAndDecidesTheRowsListed) {
    const std::string file =
        connectTo("q.db", GetParam().schema +
                              "INSERT INTO Approval (id, query, approved) VALUES (1, 'SELECT 1', 0),"
                              "(2, 'DELETE FROM orders', 0), (3, 'SELECT 3', 0), (4, 'SELECT 4', 1);");
    const nlohmann::json pending = parse(app.PendingListing());
    const nlohmann::json rows = rowsOf(pending);
    EXPECT_EQ(idsOf(rows), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(rows[1]["query"], "DELETE FROM orders");
    EXPECT_EQ(rows[1]["risk"], "high");

    const nlohmann::json found = parse(app.PendingListingFiltered(R"({"text":"delete","level":null,"shape":null})"));
    EXPECT_EQ(idsOf(rowsOf(found)), std::vector<std::string>{"2"});
    app.ApproveListing(found["tag"]);
    EXPECT_EQ(column(file, "SELECT id FROM Approval WHERE approved = 0 ORDER BY id"),
              (std::vector<std::string>{"1", "3"}));

    app.RejectListing(parse(app.PendingListing())["tag"]);
    EXPECT_EQ(column(file, "SELECT id FROM Approval ORDER BY id"), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(idsOf(rowsOf(parse(app.ApprovedListing()))), (std::vector<std::string>{"2", "4"}));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, EveryKey,
    ::testing::Values(TableCase{"NoDeclaredKey", "CREATE TABLE Approval (id, query, approved);"},
                      TableCase{"IntegerPrimaryKey",
                                "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER);"},
                      // SQLite reads that column under the name rowid: the
                      // rowid is found under another of its names.
                      TableCase{"AColumnCalledRowid", "CREATE TABLE Approval (rowid TEXT, id, query, approved);"},
                      // A key that holds approved changes as the row is approved.
                      TableCase{"WithoutRowidOnTwoColumns",
                                "CREATE TABLE Approval (id TEXT, query TEXT, approved INTEGER,"
                                " PRIMARY KEY (approved, id)) WITHOUT ROWID;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListedRowKeys, ARangeShowsTheRowsAsTheFileHoldsThemNow) {
    const std::string file = connectTo("q.db", approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 0),"
                                                             "('3', 'SELECT 3', 0)"));
    const nlohmann::json pending = parse(app.PendingListing());
    RawConnection(file).run(
        "DELETE FROM Approval WHERE id = '2'; UPDATE Approval SET query = 'DROP TABLE orders' WHERE id = '3'");

    const nlohmann::json rows = rowsOf(pending);
    ASSERT_EQ(rows.size(), 3U) << "each row at its place in the listing";
    EXPECT_EQ(rows[0]["query"], "SELECT 1");
    EXPECT_TRUE(rows[1].is_null()) << "a row gone from the file";
    EXPECT_EQ(rows[2]["query"], "DROP TABLE orders");
    EXPECT_EQ(rows[2]["risk"], "high") << "the risk of the text shown";
}

// Another program writing to the file may not wait for locks at all: once
// a listing is answered, nothing the process does in the background (the
// risks of the rows made meanwhile) holds the file.
TEST_F(ListedRowKeys, NothingHoldsTheFileOnceAListingIsAnswered) {
    const std::string file = connectTo("q.db", "CREATE TABLE Approval (id, query, approved);");
    RawConnection writer(file, std::chrono::milliseconds(0));
    for (int round = 0; round < 20; ++round) {
        writer.run(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO Approval SELECT " +
            std::to_string(round) + " * 2000 + i, 'SELECT ' || random(), 0 FROM n");
        app.PendingListing();
        // The file's first listing answers its first rows while the scan of
        // every row runs on; the listing is answered once that has ended.
        if (round == 0) {
            ASSERT_TRUE(waitUntilListingsWhole());
        }
        ASSERT_EQ(writer.tryRun("BEGIN IMMEDIATE; UPDATE Approval SET approved = 0 WHERE 0; COMMIT"), SQLITE_OK)
            << "round " << round;
    }
}

struct ChangeCase {
    const char* name;
    std::string change;
    std::vector<std::string> found;
    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class ASearchAfterAChange : public testing::DatabaseFixture, public ::testing::WithParamInterface<ChangeCase> {};

// A search reads the texts of the listing it narrows in one scan of the
// file, matching the rows read to the listing's by their keys, whatever
// happened to the rows between the listing and the search.
TEST_P(ASearchAfterAChange, FindsTheWordsInTheListedRowsAsTheyAreNow) {
    const std::string file = makeDatabase(
        "q.db",
        "CREATE TABLE Approval (id, query, approved);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
        " INSERT INTO Approval SELECT i, CASE i WHEN 1500 THEN 'DELETE FROM t' ELSE 'SELECT ' || i END, 0 FROM n;");
    auto database = sqlite::Database::open(file);
    const std::shared_ptr<const KeptListing> listing = testing::pendingListingOf(*database, 0x5eed);
    listing->risks->publish(std::vector<sqltext::Analysis>(listing->rowCount()));
    RawConnection(file).run(GetParam().change);

    ListingFilter words;
    words.text = "delete";
    const KeptListing found = narrowedListing(*database, *listing, words, nullptr);
    std::vector<std::string> ids;
    for (const auto& row : nlohmann::json::parse(listedRows(*database, found, 0, 10))) ids.push_back(row["id"]);
    EXPECT_EQ(ids, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ASearchAfterAChange,
    ::testing::Values(ChangeCase{"Unchanged", "", {"1500"}},
                      ChangeCase{"RowsDecidedNearby", "DELETE FROM Approval WHERE id BETWEEN 10 AND 12", {"1500"}},
                      ChangeCase{"ManyRowsDecided", "DELETE FROM Approval WHERE id BETWEEN 100 AND 1400", {"1500"}},
                      ChangeCase{"RowsAdded", "INSERT INTO Approval VALUES (3000, 'DELETE FROM u', 0)", {"1500"}},
                      ChangeCase{
                          "ATextChanged", "UPDATE Approval SET query = 'DELETE FROM u' WHERE id = 5", {"5", "1500"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecisionCase {
    const char* name;
    std::function<void(App&, const std::string& tag)> decide;
    std::string logged;
    friend void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.name; }
};

class ARowInAListedRowsPlace : public ListedRowKeys, public ::testing::WithParamInterface<DecisionCase> {};

// A table without a declared key gives a new row the rowid after the
// largest: the one of a last row just removed.
TEST_P(ARowInAListedRowsPlace, IsLeftAsItIs) {
    const std::string file = connectTo("q.db", approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 0)"));
    const std::string tag = parse(app.PendingListing())["tag"];
    RawConnection(file).run(
        "DELETE FROM Approval WHERE id = '2'; INSERT INTO Approval VALUES ('9', 'DROP TABLE orders', 0)");
    ASSERT_EQ(column(file, "SELECT rowid FROM Approval WHERE id = '9'"), std::vector<std::string>{"2"});
    log.clear();

    GetParam().decide(app, tag);
    EXPECT_EQ(column(file, "SELECT id FROM Approval WHERE approved = 0"), std::vector<std::string>{"9"});
    EXPECT_EQ(log.messages(), std::vector<std::string>{GetParam().logged});
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, ARowInAListedRowsPlace,
    ::testing::Values(DecisionCase{"Approved", [](App& app, const std::string& tag) { app.ApproveListing(tag); },
                                   "ApproveListed: 1 of 2 listed rows hold another text now and stay as they are"},
                      DecisionCase{"Rejected", [](App& app, const std::string& tag) { app.RejectListing(tag); },
                                   "RejectListed: 1 of 2 listed rows hold another text now and stay as they are"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin
