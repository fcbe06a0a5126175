// The listings the page reads a range of rows at a time: the summary, the
// rows of a kept listing by its tag, approve-all of exactly one listing, and
// ids whose bytes a JSON string cannot carry, against real database files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/app_bindings.hpp"
#include "shell/bridge.hpp"

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using Rows = std::vector<std::vector<Cell>>;

class AppListingRanges : public AppFixture {
protected:
    // The pending listing's summary, parsed.
    nlohmann::json pendingSummary() { return nlohmann::json::parse(*app.PendingListing().text); }

    // The queries of rows first.. of the listing tagged tag.
    std::vector<std::string> queries(const std::string& tag, std::int64_t first, std::int64_t count) {
        std::vector<std::string> texts;
        nlohmann::json rows = nlohmann::json::parse(*app.ListingRows(tag, first, count).text);
        for (const auto& row : rows) texts.push_back(row["query"]);
        return texts;
    }
};

// The window hears of the queries that arrived from the pending listing the
// page reads, so that it can tell the user while it is behind others; the
// whole listings, which other callers read, tell it nothing, and neither
// does the first listing of a newly connected file.
TEST_F(AppListingRanges, ThePendingListingTellsTheWindowOfNewQueries) {
    const std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 1)"));
    pendingSummary();
    RawConnection(file).run("INSERT INTO Approval VALUES ('4', 'd', 0), ('5', 'e', 0)");
    pendingSummary();
    pendingSummary();
    app.GetPendingQueries();
    app.ApprovedListing();
    EXPECT_EQ(dialogs.arrivals(), std::vector<std::size_t>{2});

    connectTo("long.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0), ('4', 'd', 0), ('5', 'e', 0), "
                                       "('6', 'f', 0)"));
    pendingSummary();
    EXPECT_EQ(dialogs.arrivals(), std::vector<std::size_t>{2}) << "another file's queue is not new";
}

struct RangeCase {
    std::string name;
    std::int64_t first, count;
    std::vector<std::string> queries;
    friend void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }
};

class ListingRowsRange : public AppListingRanges, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ListingRowsRange, IsThatSliceOfTheListing) {
    connectTo("q.db", approvalTable("(1, 'a', 0), ('x', 'b', 1), (2.5, 'c', 0), ('4', NULL, 0), ('5', 'e\"}', 0),"
                                    "(x'36', 'f', 0)"));
    const nlohmann::json summary = pendingSummary();
    ASSERT_EQ(summary["count"], 4) << "the row without a query is not listed";
    const auto& [name, first, count, expected] = GetParam();
    EXPECT_EQ(queries(summary["tag"], first, count), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingRowsRange,
                         ::testing::Values(RangeCase{"All", 0, 4, {"a", "c", "e\"}", "f"}},
                                           RangeCase{"First", 0, 1, {"a"}}, RangeCase{"Middle", 1, 2, {"c", "e\"}"}},
                                           RangeCase{"Last", 3, 1, {"f"}},
                                           RangeCase{"CutShortAtTheEnd", 2, 100, {"e\"}", "f"}},
                                           RangeCase{"PastTheEnd", 4, 10, {}}, RangeCase{"NoRows", 1, 0, {}}),
                         [](const auto& info) { return info.param.name; });

// The rows of a range are the whole listing's rows, each with its query's
// risk after "approved".
TEST_F(AppListingRanges, AllRowsOfARangeAreTheWholeListingsRowsWithTheirRisk) {
    connectTo("q.db", approvalTable("(1, 'a', 0), ('2', '</b>' || char(8232), 0), (3.0, 'ç', 0)"));
    const nlohmann::json summary = pendingSummary();
    EXPECT_EQ(pending(), R"([{"id":"1","query":"a","approved":0},{"id":"2","query":"<\/b>\u2028","approved":0},)"
                         R"({"id":"3","query":"ç","approved":0}])");
    EXPECT_EQ(*app.ListingRows(summary["tag"], 0, 3).text,
              R"([{"id":"1","query":"a","approved":0,"risk":"low","findings":[]},)"
              R"({"id":"2","query":"<\/b>\u2028","approved":0,"risk":"low","findings":[]},)"
              R"({"id":"3","query":"ç","approved":0,"risk":"low","findings":[]}])");
}

// A pending listing asked for first lists both kinds in one scan of the
// table; an approved one asked for first is listed alone, and so is the
// pending one after it. Either way each kind's ranged rows must be exactly
// the rows of its whole listing, which is made by that kind's own query,
// with an "approved" of every storage class and sign (a column without a
// type compares its text and blobs above every number).
TEST_F(AppListingRanges, EachKindsRangedRowsAreItsWholeListingsWhicheverIsAskedFirst) {
    const std::string file = connectTo(
        "q.db", approvalTable("(1, 'a', 0), (2, 'b', 1), (3, 'c', 2), (4, 'd', -1), (5, 'e', NULL), (6, 'f', 0.0), "
                              "(7, 'g', 0.5), (8, 'h', '0'), (9, 'i', 'x'), (10, 'j', x'00'), (11, 'k', 0)"));
    // The rows of a ranged listing, without the risk each row is read with.
    auto rangedRows = [&](const json::JsonText& summaryText) {
        const nlohmann::json summary = nlohmann::json::parse(*summaryText.text);
        nlohmann::json rows = nlohmann::json::parse(*app.ListingRows(summary["tag"], 0, summary["count"]).text);
        for (nlohmann::json& row : rows) {
            row.erase("risk");
            row.erase("findings");
        }
        return rows;
    };
    auto expectBothKindsRight = [&](bool pendingFirst, const std::string& when) {
        const json::JsonText firstAsked = pendingFirst ? app.PendingListing() : app.ApprovedListing();
        const json::JsonText secondAsked = pendingFirst ? app.ApprovedListing() : app.PendingListing();
        const nlohmann::json pendingRows = rangedRows(pendingFirst ? firstAsked : secondAsked);
        const nlohmann::json approvedRows = rangedRows(pendingFirst ? secondAsked : firstAsked);
        EXPECT_EQ(pendingRows, nlohmann::json::parse(pending())) << when;
        EXPECT_EQ(approvedRows, nlohmann::json::parse(approved())) << when;
        EXPECT_EQ(pendingRows.size(), 3U) << when;
    };

    expectBothKindsRight(true, "connected, pending asked first");
    RawConnection(file).run(
        "INSERT INTO Approval VALUES (12, 'l', 3), (13, 'm', '1'); UPDATE Approval SET "
        "approved = 0 WHERE id = 2; UPDATE Approval SET approved = 5 WHERE id = 11");
    expectBothKindsRight(false, "changed, approved asked first");
    RawConnection(file).run("DELETE FROM Approval WHERE id IN (3, 8)");
    expectBothKindsRight(true, "changed again, pending asked first");
}

TEST_F(AppListingRanges, ARangeOfAnEarlierListingStaysTrueWhileTheFileChanges) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0), ('4', 'd', 0)"));
    const std::string first = pendingSummary()["tag"];

    // Rows above the range deleted: a new listing, and the one the page
    // still shows answers as it was.
    RawConnection(file).run("DELETE FROM Approval WHERE id IN ('1', '2')");
    const nlohmann::json afterDelete = pendingSummary();
    EXPECT_NE(afterDelete["tag"], first);
    EXPECT_EQ(afterDelete["count"], 2);
    EXPECT_EQ(queries(afterDelete["tag"], 0, 2), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(queries(first, 2, 2), (std::vector<std::string>{"c", "d"}));

    // Rows inserted before the range (SQLite lists them first: lower rowids).
    RawConnection(file).run(
        "INSERT INTO Approval (rowid, id, query, approved) VALUES (-2, 'n1', 'x', 0), (-1, 'n2', 'y', 0)");
    const nlohmann::json afterInsert = pendingSummary();
    EXPECT_EQ(afterInsert["count"], 4);
    EXPECT_EQ(queries(afterInsert["tag"], 1, 3), (std::vector<std::string>{"y", "c", "d"}));

    // Two newer listings replace the first one: it is no longer kept.
    EXPECT_EQ(failureOf([&] { app.ListingRows(first, 0, 1); }),
              "the listing \"" + first + "\" is no longer kept; list again");
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Range Error: the listing \"" + first + "\" is no longer kept; list again"});
}

TEST_F(AppListingRanges, AnUnchangedFileIsAnsweredUnchangedAndAChangeWithTheSummaryAndTheRowsAsked) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0)"));
    shell::Bindings bindings;
    bindApp(bindings, app);
    auto send = [&](const std::string& name, const std::string& args, const std::string& known = "") {
        std::string message = R"({"name":"main.App.)" + name + R"(","args":)" + args + R"(,"id":"t:1")" +
                              (known.empty() ? "" : R"(,"known":")" + known + "\"") + "}";
        return *shell::answerMessage(bindings, message);
    };
    const std::string tag = pendingSummary()["tag"];
    // Once the rows' risks are made, the summary the page holds is the
    // listing's last word.
    app.ListingLevels(tag);
    EXPECT_EQ(send("PendingListing", "[]", tag), R"(window.__velmarinBridge.settle({"id":"t:1","unchanged":true});)");

    RawConnection(file).run(
        "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO Approval SELECT i, 'q' || i, 0 FROM n");
    app.ListingLevels(pendingSummary()["tag"]);
    const std::string changedText = *app.PendingListing().text;
    const nlohmann::json changed = nlohmann::json::parse(changedText);
    const std::string summaryReply = send("PendingListing", "[]", tag);
    EXPECT_EQ(summaryReply, R"(window.__velmarinBridge.settle({"id":"t:1","result":)" + changedText + R"(,"tag":")" +
                                changed["tag"].get<std::string>() + "\"});");
    EXPECT_EQ(changed["count"], 5000);
    const std::string rowsReply = send("ListingRows", "[" + changed["tag"].dump() + ",4997,10]");
    EXPECT_EQ(rowsReply, R"(window.__velmarinBridge.settle({"id":"t:1","result":[)"
                         R"({"id":"4998","query":"q4998","approved":0,"risk":"low","findings":[]},)"
                         R"({"id":"4999","query":"q4999","approved":0,"risk":"low","findings":[]},)"
                         R"({"id":"5000","query":"q5000","approved":0,"risk":"low","findings":[]}]});)");
}

TEST_F(AppListingRanges, ApproveListingApprovesExactlyThatListingsRowsThatAreStillPending) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0), ('9', 'z', 3)"));
    const std::string confirmed = pendingSummary()["tag"];

    // Since the listing: two rows added, one listed row rejected, and the
    // page has listed again.
    RawConnection(file).run(
        "INSERT INTO Approval VALUES ('4', 'd', 0), ('5', 'e', 0); DELETE FROM Approval WHERE id = '2'");
    ASSERT_EQ(pendingSummary()["count"], 4);

    app.ApproveListing(confirmed);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"),
              (Rows{{"1", "1"}, {"3", "1"}, {"9", "3"}, {"4", "0"}, {"5", "0"}}));
    EXPECT_EQ(log.messages(), std::vector<std::string>{"ApproveListed: 1 of 3 listed rows are no longer pending"});
}

TEST_F(AppListingRanges, ApproveListingOfAListingNotKeptApprovesNothing) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0)"));
    pendingSummary();
    EXPECT_EQ(failureOf([&] { app.ApproveListing("0123456789abcdef"); }),
              R"(the listing "0123456789abcdef" is no longer kept; list again)");
    // An approved listing is not a pending one.
    RawConnection(file).run("UPDATE Approval SET approved = 2");
    RawConnection(file).run("INSERT INTO Approval VALUES ('2', 'b', 0)");
    const std::string approvedTag = nlohmann::json::parse(*app.ApprovedListing().text)["tag"];
    EXPECT_EQ(failureOf([&] { app.ApproveListing(approvedTag); }),
              "the listing \"" + approvedTag + "\" is no longer kept; list again");
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"), (Rows{{"1", "2"}, {"2", "0"}}));
}

TEST_F(AppListingRanges, RangesThatAreNotRangesFail) {
    connectTo("q.db", approvalTable("('1', 'a', 0)"));
    const std::string tag = pendingSummary()["tag"];
    EXPECT_EQ(failureOf([&] { app.ListingRows(tag, -1, 2); }),
              "a range of rows starts at row 0 or later and holds 0 rows or more, not 2 from row -1");
    EXPECT_EQ(failureOf([&] { app.ListingRows(tag, 0, -1); }),
              "a range of rows starts at row 0 or later and holds 0 rows or more, not -1 from row 0");
}

TEST_F(AppListingRanges, WithoutADatabaseOrRowsTheListingIsEmpty) {
    EXPECT_EQ(pendingSummary()["count"], 0);
    connectTo("q.db", approvalTable("('1', 'a', 2)"));
    const nlohmann::json summary = pendingSummary();
    EXPECT_EQ(summary["count"], 0);
    EXPECT_EQ(*app.ListingRows(summary["tag"], 0, 10).text, "[]");
}

// Ids that are not well-formed UTF-8, under each declared type that keeps
// their bytes, beside an id whose text is what the listing shows them as.
struct IdBytesCase {
    std::string name;
    std::string declaredType;
    std::string badId;  // an SQL expression
    std::string hex;
    friend void PrintTo(const IdBytesCase& c, std::ostream* out) { *out << c.name; }
};

class IdBytes : public AppListingRanges, public ::testing::WithParamInterface<IdBytesCase> {
protected:
    std::string makeFile() {
        const auto& param = GetParam();
        return connectTo("q.db", "CREATE TABLE Approval (id " + param.declaredType +
                                     ", query, approved);"
                                     "INSERT INTO Approval VALUES (" +
                                     param.badId +
                                     ", 'bad', 0), ('a' || char(65533) || 'b', 'look-alike', 0),"
                                     "('7', 'plain', 0)");
    }

    // The pending rows as listed, a range at a time.
    nlohmann::json rangedRows() {
        const nlohmann::json summary = pendingSummary();
        return nlohmann::json::parse(*app.ListingRows(summary["tag"], 0, summary["count"]).text);
    }
};

TEST_P(IdBytes, AreListedWithTheirBytesOnlyWhereTheRangesAreRead) {
    makeFile();
    const nlohmann::json rows = rangedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], nlohmann::json::parse(R"({"id":"a\ufffdb","idhex":")" + GetParam().hex +
                                             R"(","query":"bad","approved":0,"risk":"low","findings":[]})"));
    EXPECT_FALSE(rows[1].contains("idhex"));
    EXPECT_FALSE(rows[2].contains("idhex"));
    EXPECT_EQ(pending().find("idhex"), std::string::npos) << "the whole listing stays as it was";
}

TEST_P(IdBytes, CanBeApprovedAndRejectedByTheirBytes) {
    std::string file = makeFile();
    app.SetApprovalOfIdBytes(rangedRows()[0]["idhex"], 1);
    EXPECT_EQ(read(file, "SELECT query, approved FROM Approval ORDER BY rowid"),
              (Rows{{"bad", "1"}, {"look-alike", "0"}, {"plain", "0"}}));
    app.SetApprovalOfIdBytes(GetParam().hex, 0);
    EXPECT_EQ(read(file, "SELECT query FROM Approval ORDER BY rowid"), (Rows{{"look-alike"}, {"plain"}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(IdBytes, AreApprovedWithTheirListing) {
    std::string file = makeFile();
    const std::string tag = pendingSummary()["tag"];
    app.ApproveListing(tag);
    EXPECT_EQ(read(file, "SELECT count(*) FROM Approval WHERE approved = 1"), (Rows{{"3"}}));
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, IdBytes,
                         ::testing::Values(IdBytesCase{"BlobUntyped", "", "x'61ff62'", "61ff62"},
                                           IdBytesCase{"BlobDeclaredBlob", "BLOB", "x'61ff62'", "61ff62"},
                                           IdBytesCase{"TextUntyped", "", "CAST(x'61ff62' AS TEXT)", "61ff62"},
                                           IdBytesCase{"TextDeclaredText", "TEXT", "CAST(x'61ff62' AS TEXT)",
                                                       "61ff62"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AppListingRanges, IdBytesThatAreNotHexChangeNothing) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0)"));
    EXPECT_EQ(failureOf([&] { app.SetApprovalOfIdBytes("6g", 1); }), R"(an id's bytes are hex digits, not "6g")");
    EXPECT_EQ(failureOf([&] { app.SetApprovalOfIdBytes("616", 0); }), R"(an id's bytes are hex digits, not "616")");
    EXPECT_EQ(read(file, "SELECT approved FROM Approval"), (Rows{{"0"}}));
}

}  // namespace
}  // namespace velmarin
