// The risk of each listed query, as the page reads it: every row of a
// ranged listing carries its risk and findings while the whole listings stay
// as they were, the summary counts the levels, a listing of one level lists
// exactly its rows and approves exactly them, and approve-all can leave the
// high-risk rows pending. Against real database files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "preview/finding.hpp"
#include "sqltext/finding.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using Rows = std::vector<std::vector<Cell>>;

// One row of each level, and one already approved.
const std::string kMixed = approvalTable(
    "('1', 'DELETE FROM orders', 0), ('2', 'SELECT * FROM orders', 0), ('3', 'UPDATE orders SET paid = 1 WHERE id = 9', 0),"
    "('4', 'DROP TABLE orders; SELECT 1', 0), ('5', 'SELECT id FROM orders', 0), ('6', 'TRUNCATE orders', 1)");

class AppRiskListing : public AppFixture {
protected:
    static nlohmann::json parse(const json::JsonText& text) { return nlohmann::json::parse(*text.text); }

    // Every row of the listing whose summary is summary.
    nlohmann::json rowsOf(const nlohmann::json& summary) {
        return parse(app.ListingRows(summary["tag"], 0, summary["count"].get<std::int64_t>() + 1));
    }

    static std::vector<std::string> idsOf(const nlohmann::json& rows) {
        std::vector<std::string> ids;
        for (const auto& row : rows) ids.push_back(row["id"]);
        return ids;
    }

    std::vector<std::string> pendingIds(const std::string& file) {
        std::vector<std::string> ids;
        for (const auto& row : read(file, "SELECT id FROM Approval WHERE approved = 0 ORDER BY rowid"))
            ids.push_back(row[0].value_or(""));
        return ids;
    }
};

TEST_F(AppRiskListing, RangedRowsCarryTheirRiskAndTheWholeListingStaysAsItWas) {
    connectTo("q.db", kMixed);
    const nlohmann::json summary = parse(app.PendingListing());
    // The counts, once the rows' risks are made, which ListingLevels waits for.
    EXPECT_EQ(*app.ListingLevels(summary["tag"]).text, R"({"high":2,"moderate":1,"low":2})");
    EXPECT_EQ(*app.PendingListing().text, R"({"tag":")" + summary["tag"].get<std::string>() +
                                              R"(","count":5,"levels":{"high":2,"moderate":1,"low":2}})");
    EXPECT_EQ(
        *app.ListingRows(summary["tag"], 0, 5).text,
        R"([{"id":"1","query":"DELETE FROM orders","approved":0,"risk":"high","findings":["delete-without-where"]},)"
        R"({"id":"2","query":"SELECT * FROM orders","approved":0,"risk":"low","findings":["select-star"]},)"
        R"({"id":"3","query":"UPDATE orders SET paid = 1 WHERE id = 9","approved":0,"risk":"moderate",)"
        R"("findings":["data-change"]},)"
        R"({"id":"4","query":"DROP TABLE orders; SELECT 1","approved":0,"risk":"high",)"
        R"("findings":["drop","several-statements"]},)"
        R"({"id":"5","query":"SELECT id FROM orders","approved":0,"risk":"low","findings":[]}])");
    EXPECT_EQ(pending(), R"([{"id":"1","query":"DELETE FROM orders","approved":0},)"
                         R"({"id":"2","query":"SELECT * FROM orders","approved":0},)"
                         R"({"id":"3","query":"UPDATE orders SET paid = 1 WHERE id = 9","approved":0},)"
                         R"({"id":"4","query":"DROP TABLE orders; SELECT 1","approved":0},)"
                         R"({"id":"5","query":"SELECT id FROM orders","approved":0}])");
    EXPECT_EQ(approved(), R"([{"id":"6","query":"TRUNCATE orders","approved":1}])");
    const nlohmann::json approvedRows = rowsOf(parse(app.ApprovedListing()));
    EXPECT_EQ(approvedRows[0]["risk"], "high");
    EXPECT_EQ(approvedRows[0]["findings"], nlohmann::json::array({"truncate"}));
}

struct LevelCase {
    std::string level;
    std::vector<std::string> ids;        // listed, and approved by ApproveListing on the listing's tag
    std::vector<std::string> leftAfter;  // pending after that
    friend void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.level; }
};

class ListingOfLevel : public AppRiskListing, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ListingOfLevel, ListsAndApprovesExactlyTheRowsOfItsLevel) {
    const std::string file = connectTo("q.db", kMixed);
    const nlohmann::json summary = parse(app.PendingListingOfLevel(GetParam().level));
    EXPECT_EQ(summary["count"], GetParam().ids.size());
    EXPECT_EQ(summary["levels"], nlohmann::json::parse(R"({"high":2,"moderate":1,"low":2})"))
        << "the whole queue's counts, for the filter's buttons";
    const nlohmann::json rows = rowsOf(summary);
    EXPECT_EQ(idsOf(rows), GetParam().ids);
    for (const auto& row : rows) EXPECT_EQ(row["risk"], GetParam().level);
    EXPECT_EQ(parse(app.ListingRows(summary["tag"], summary["count"].get<std::int64_t>() - 1, 5)),
              nlohmann::json::array({rows.back()}))
        << "a range of it is its slice";

    app.ApproveListing(summary["tag"]);
    EXPECT_EQ(pendingIds(file), GetParam().leftAfter);

    // New pending rows are told by the whole queue, whichever level is listed.
    app.PendingListingOfLevel(GetParam().level);
    RawConnection(file).run("INSERT INTO Approval VALUES ('6', 'SELECT 6', 0)");
    app.PendingListingOfLevel(GetParam().level);
    EXPECT_EQ(dialogs.arrivals(), std::vector<std::size_t>{1}) << "one row added to the pending queue";
}

INSTANTIATE_TEST_SUITE_P(Levels, ListingOfLevel,
                         ::testing::Values(LevelCase{"high", {"1", "4"}, {"2", "3", "5"}},
                                           LevelCase{"moderate", {"3"}, {"1", "2", "4", "5"}},
                                           LevelCase{"low", {"2", "5"}, {"1", "3", "4"}}),
                         [](const auto& info) { return info.param.level; });

TEST_F(AppRiskListing, ALevelListingAnswersAnewWhenTheQueuesCountsChange) {
    const std::string file = connectTo("q.db", kMixed);
    const nlohmann::json before = parse(app.PendingListingOfLevel("high"));
    EXPECT_EQ(parse(app.PendingListingOfLevel("high")), before);
    EXPECT_EQ(app.PendingListingOfLevel("high").tag, before["tag"]) << "unchanged while nothing changes";

    // A low row added: the high rows are the same, their counts are not.
    RawConnection(file).run("INSERT INTO Approval VALUES ('7', 'SELECT 7', 0)");
    const json::JsonText after = app.PendingListingOfLevel("high");
    EXPECT_NE(after.tag, before["tag"]);
    EXPECT_EQ(parse(after)["levels"]["low"], 3);
    EXPECT_EQ(idsOf(rowsOf(parse(after))), (std::vector<std::string>{"1", "4"}));

    // A high row added is listed.
    RawConnection(file).run("INSERT INTO Approval VALUES ('8', 'PRAGMA writable_schema = 1', 0)");
    EXPECT_EQ(idsOf(rowsOf(parse(app.PendingListingOfLevel("high")))), (std::vector<std::string>{"1", "4", "8"}));
}

TEST_F(AppRiskListing, AnUnknownLevelFails) {
    connectTo("q.db", kMixed);
    for (const std::string level : {"", "High", "medium"}) {
        EXPECT_EQ(failureOf([&] { app.PendingListingOfLevel(level); }),
                  "no risk level \"" + level + "\"; the levels are high, moderate and low");
    }
    EXPECT_EQ(log.messages().front(), "Listing Error: no risk level \"\"; the levels are high, moderate and low");
}

TEST_F(AppRiskListing, ApproveExceptHighLeavesHighRowsAndLaterRowsPending) {
    const std::string file = connectTo("q.db", kMixed);
    const std::string tag = parse(app.PendingListing())["tag"];
    // After the listing: a row added, and a listed low row's text made high.
    RawConnection(file).run(
        "INSERT INTO Approval VALUES ('7', 'SELECT 7', 0);"
        "UPDATE Approval SET query = 'DELETE FROM orders' WHERE id = '5'");

    app.ApproveListingExceptHigh(tag);
    EXPECT_EQ(pendingIds(file), (std::vector<std::string>{"1", "4", "5", "7"}));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "ApproveListed: 2 of 5 listed rows hold a high-risk text and stay pending",
                                  "ApproveListed: 1 of 5 listed rows hold another text now and stay as they are"}));
}

TEST_F(AppRiskListing, ApproveExceptHighActsOnALevelListing) {
    const std::string file = connectTo("q.db", kMixed);
    app.ApproveListingExceptHigh(parse(app.PendingListingOfLevel("high"))["tag"]);
    EXPECT_EQ(pendingIds(file), (std::vector<std::string>{"1", "2", "3", "4", "5"})) << "nothing below high in it";
    app.ApproveListingExceptHigh(parse(app.PendingListingOfLevel("low"))["tag"]);
    EXPECT_EQ(pendingIds(file), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(failureOf([&] { app.ApproveListingExceptHigh("0123456789abcdef"); }),
              R"(the listing "0123456789abcdef" is no longer kept; list again)");
}

TEST_F(AppRiskListing, FindingTextsNameEveryFindingInTurkishThePreviewsToo) {
    const nlohmann::json texts = nlohmann::json::parse(*app.FindingTexts().text);
    ASSERT_EQ(texts.size(), sqltext::kFindingCount + preview::kFindingCount);
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < sqltext::kFindingCount; ++i)
        codes.emplace_back(sqltext::codeOf(static_cast<sqltext::Finding>(i)));
    for (std::size_t i = 0; i < preview::kFindingCount; ++i)
        codes.emplace_back(preview::codeOf(static_cast<preview::Finding>(i)));
    for (const std::string& code : codes) {
        ASSERT_TRUE(texts.contains(code)) << code;
        EXPECT_FALSE(texts[code]["title"].get<std::string>().empty()) << code;
        EXPECT_FALSE(texts[code]["sentence"].get<std::string>().empty()) << code;
    }
    EXPECT_EQ(
        texts["delete-without-where"],
        nlohmann::json::parse(R"({"title":"WHERE olmadan DELETE",)"
                              R"("sentence":"DELETE bir WHERE koşulu olmadan tablonun bütün satırlarını siler."})"));
}

}  // namespace
}  // namespace velmarin
