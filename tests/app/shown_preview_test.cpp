// A decision made while the detail dialog showed a query's preview, or
// approve-all's confirmation its total: the log keeps the preview App made
// (its facts, the target and the target's state), the history words it
// again as the page did, and a decision without one, or with one that is
// not of the rows decided, keeps none.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/app_fixture.hpp"

namespace velmarin::testing {
namespace {

using json = nlohmann::json;

const char* kTarget = R"sql(
    CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) INSERT INTO t SELECT i, 'n' || i FROM n;
)sql";

const std::string kDelete = "DELETE FROM t WHERE id <= 10";

class ShownPreview : public AppFixture {
public:
    void SetUp() override {
        queue = connectTo("queue.db", approvalTable("('1', '" + kDelete + "', 0), ('2', 'DELETE FROM t', 0)"));
        target = makeDatabase("orders.db", kTarget);
        dialogs.answerOpenFile({target, ""});
        ASSERT_TRUE(app.PickTarget());
    }

    // The number under which the page is given the preview of text.
    std::int64_t preview(const std::string& text) { return json::parse(*app.PreviewQuery(text).text)["shown"]; }

    // The newest entry of the history, as the page reads it.
    json newestEntry() {
        const json listing =
            json::parse(*app.DecisionHistory(R"({"action":null,"fromMs":null,"untilMs":null,"text":"",)"
                                             R"("onlyThisFile":true})")
                             .text);
        return json::parse(*app.DecisionHistoryRows(listing["tag"], 0, 1).text).at(0);
    }

    // For the cases' decisions, made on this fixture.
    std::string queue;
    std::string target;
};

TEST_F(ShownPreview, IsKeptWithTheDecisionAndWordedAgainByTheHistory) {
    const auto modified = std::filesystem::last_write_time(target);
    const std::int64_t shown = preview(kDelete);

    app.SetApprovalWithPreview("1", 1, "beklenen 10 satır", shown);

    const json effect = newestEntry().at("effect");
    EXPECT_EQ(effect["lines"], json::array({"t: 10 / 100 satır silinecek"}));
    EXPECT_EQ(effect["target"], target);
    EXPECT_EQ(effect["targetName"], "orders.db");
    const auto sinceEpoch = std::chrono::file_clock::to_sys(modified).time_since_epoch();
    EXPECT_EQ(effect["targetModifiedMs"], std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
    // In the log, the facts in English words, not the Turkish lines.
    const auto logged = read(dir.file("decisions.sqlite"), "SELECT effect_target, effect FROM decision");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], target);
    EXPECT_EQ(json::parse(*logged[0][1])["statements"][0]["tables"][0]["deleted"], 10);
    EXPECT_EQ(column(target, "SELECT count(*) FROM t"), std::vector<std::string>{"100"}) << "nothing is run again";
}

// The pending table's short form of a row's effect, made in the background,
// is kept like the dialog's preview: a decision from the table's buttons
// with the number told with it logs the same facts, and the number told
// again from the worker's memo is the same preview's.
TEST_F(ShownPreview, ATableDecisionKeepsThePreviewOfTheShortFormShown) {
    // The number told with each text's short form, as the page keeps it.
    const auto shownOf = [&](const std::string& textsJson) {
        const std::size_t before = dialogs.pageEvents().size();
        app.ShortEffectsOf(textsJson);
        EXPECT_TRUE(dialogs.waitUntilTold(before + 1));
        std::map<std::string, std::int64_t> shown;
        const std::vector<StandInDialogs::PageEvent> events = dialogs.pageEvents();
        for (std::size_t i = before; i < events.size(); ++i) {
            EXPECT_EQ(events[i].event, "shortEffects");
            const json detail = json::parse(events[i].detailJson);
            for (const json& made : detail["shorts"])
                shown[made["text"].get<std::string>()] = made.contains("shown") ? made["shown"].get<std::int64_t>() : 0;
        }
        return shown;
    };
    const std::int64_t shown = shownOf(json::array({kDelete}).dump())[kDelete];
    ASSERT_GT(shown, 0);
    EXPECT_EQ(shownOf(json::array({kDelete}).dump())[kDelete], shown) << "the memo tells the same preview's number";

    app.SetApprovalWithPreview("1", 0, "", shown);

    EXPECT_EQ(newestEntry().at("effect")["lines"], json::array({"t: 10 / 100 satır silinecek"}));
    const auto logged = read(dir.file("decisions.sqlite"), "SELECT action, effect_target, effect FROM decision");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], "reject") << "a rejection keeps it too";
    EXPECT_EQ(logged[0][1], target);
    EXPECT_EQ(json::parse(*logged[0][2])["statements"][0]["tables"][0]["deleted"], 10);
}

// Approve-all's total, shown in its confirmation, goes with every approval
// of the listing it was made of; a listing whose rows changed since it was
// totalled keeps none.
TEST_F(ShownPreview, AnApproveAllsTotalIsKeptWithTheApprovalsItWasMadeOf) {
    const std::string tag = json::parse(*app.PendingListing().text)["tag"];
    const json total = json::parse(*app.ApprovalsTotal(tag).text);
    ASSERT_TRUE(total["made"]) << total;

    app.ApproveListingWithPreview(tag, total["shown"]);

    const auto logged = read(dir.file("decisions.sqlite"), "SELECT seq, effect_target FROM decision ORDER BY seq");
    ASSERT_EQ(logged.size(), 2u);
    for (const auto& entry : logged) EXPECT_EQ(entry[1], target) << *entry[0];
    EXPECT_EQ(newestEntry().at("effect")["lines"], json::array({total["text"]}));
}

TEST_F(ShownPreview, AnApproveAllOfRowsChangedSinceTheirTotalKeepsNone) {
    const std::string tag = json::parse(*app.PendingListing().text)["tag"];
    const json total = json::parse(*app.ApprovalsTotal(tag).text);
    // The row changed since is not the row listed, and stays pending.
    RawConnection(queue).run("UPDATE Approval SET query = 'DELETE FROM t WHERE id = 1' WHERE id = '2'");

    app.ApproveListingWithPreview(tag, total["shown"]);

    EXPECT_EQ(column(queue, "SELECT approved FROM Approval ORDER BY id"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(read(dir.file("decisions.sqlite"), "SELECT count(*) FROM batch_effect")[0][0], "0");
}

struct NoPreviewCase {
    std::string name;
    // Decides row 1 in the way the case names.
    std::function<void(ShownPreview&, App&)> decide;
    std::string logLine;  // the process log's word for it; "" for none
    friend void PrintTo(const NoPreviewCase& c, std::ostream* out) { *out << c.name; }
};

class DecisionsWithoutAPreview : public ShownPreview, public ::testing::WithParamInterface<NoPreviewCase> {
protected:
    void SetUp() override { ShownPreview::SetUp(); }
};

TEST_P(DecisionsWithoutAPreview, KeepNoneAndAreMadeAllTheSame) {
    log.clear();
    GetParam().decide(*this, app);

    EXPECT_EQ(column(queue, "SELECT approved FROM Approval WHERE id = '1'"), std::vector<std::string>{"1"});
    EXPECT_FALSE(newestEntry().contains("effect"));
    EXPECT_EQ(read(dir.file("decisions.sqlite"), "SELECT count(*) FROM batch_effect")[0][0], "0");
    if (GetParam().logLine.empty()) return;
    const std::vector<std::string> lines = log.messages();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find(GetParam().logLine) != std::string::npos; }))
        << "no log line with: " << GetParam().logLine;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionsWithoutAPreview,
    ::testing::Values(
        NoPreviewCase{"NoneShown", [](ShownPreview&, App& app) { app.SetApprovalWithReason("1", 1, ""); }, ""},
        NoPreviewCase{"NumberNeverGiven", [](ShownPreview&, App& app) { app.SetApprovalWithPreview("1", 1, "", 999); },
                      "Preview 999 is no longer kept"},
        NoPreviewCase{
            "OfAnotherQuery",
            [](ShownPreview& test, App& app) { app.SetApprovalWithPreview("1", 1, "", test.preview("DELETE FROM t")); },
            "the preview shown was of other query texts"},
        NoPreviewCase{"TextChangedSincePreviewed",
                      [](ShownPreview& test, App& app) {
                          const std::int64_t shown = test.preview(kDelete);
                          RawConnection(test.queue).run("UPDATE Approval SET query = 'DELETE FROM t' WHERE id = '1'");
                          app.SetApprovalWithPreview("1", 1, "", shown);
                      },
                      "the preview shown was of other query texts"},
        NoPreviewCase{"TargetUnlinkedSince",
                      [](ShownPreview& test, App& app) {
                          const std::int64_t shown = test.preview(kDelete);
                          app.ClearTarget();
                          app.SetApprovalWithPreview("1", 1, "", shown);
                      },
                      "was of another target"},
        NoPreviewCase{"ForgottenAfterManyMore",
                      [](ShownPreview& test, App& app) {
                          const std::int64_t shown = test.preview(kDelete);
                          for (std::size_t i = 0; i < ShownPreviews::kKept; ++i) test.preview("SELECT 1");
                          app.SetApprovalWithPreview("1", 1, "", shown);
                      },
                      "is no longer kept"}),
    [](const ::testing::TestParamInfo<NoPreviewCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
