// The target database of the connected file: picked in the open-file
// dialog, given with the file to open, kept for the next run, unlinked; and
// the preview of a query on it as the page reads it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/app_fixture.hpp"

namespace velmarin::testing {
namespace {

class AppTarget : public AppFixture {
protected:
    nlohmann::json target() { return nlohmann::json::parse(*app.GetTarget().text); }
    nlohmann::json previewOf(const std::string& text) { return nlohmann::json::parse(*app.PreviewQuery(text).text); }
};

TEST_F(AppTarget, PickedInTheDialogIsNamedAndKeptForTheNextRun) {
    const std::string queue = connectTo("queue.db", approvalTable("('1', 'DELETE FROM t', 0)"));
    EXPECT_TRUE(target().is_null());
    const std::string targetFile = makeDatabase("orders.db", kOrdersTarget);
    dialogs.answerOpenFile({targetFile, ""});

    ASSERT_TRUE(app.PickTarget());

    EXPECT_EQ(target(), (nlohmann::json{{"path", targetFile}, {"name", "orders.db"}}));
    App later{dir.path() / "state", dir.file("decisions.sqlite")};
    later.startup(dialogs);
    ASSERT_TRUE(openAsRequested(later, queue));
    EXPECT_EQ(nlohmann::json::parse(*later.GetTarget().text)["name"], "orders.db");
}

TEST_F(AppTarget, ClearedOrCancelledLeavesNone) {
    connectTo("queue.db", approvalTable(""));
    dialogs.answerOpenFile({makeDatabase("orders.db", kOrdersTarget), ""});
    ASSERT_TRUE(app.PickTarget());
    dialogs.answerOpenFile({"", ""});
    EXPECT_FALSE(app.PickTarget()) << "a cancelled dialog changes nothing";
    EXPECT_EQ(target()["name"], "orders.db");

    app.ClearTarget();

    EXPECT_TRUE(target().is_null());
    EXPECT_TRUE(previewOf("DELETE FROM t").is_null());
}

TEST_F(AppTarget, WithoutAConnectedFileCannotBePicked) {
    dialogs.answerOpenFile({makeDatabase("orders.db", kOrdersTarget), ""});
    EXPECT_FALSE(app.PickTarget());
    EXPECT_TRUE(target().is_null());
}

TEST_F(AppTarget, GivenWithTheFileToOpenIsLinkedWhenItConnects) {
    const std::string queue = makeDatabase("queue.db", approvalTable(""));
    const std::string targetFile = makeDatabase("orders.db", kOrdersTarget);
    app.requestTarget(targetFile);
    ASSERT_TRUE(openAsRequested(app, queue));
    EXPECT_EQ(target()["path"], targetFile);
}

TEST_F(AppTarget, MayBeTheQueueFileItself) {
    const std::string queue = connectTo("queue.db", approvalTable("('1', 'q', 0), ('2', 'r', 0)"));
    dialogs.answerOpenFile({queue, ""});
    ASSERT_TRUE(app.PickTarget());
    const nlohmann::json effect = previewOf("DELETE FROM Approval WHERE id = '1'");
    EXPECT_EQ(effect["lines"], nlohmann::json::array({"Approval: 1 / 2 satır silinecek"}));
    EXPECT_EQ(column(queue, "SELECT id FROM Approval ORDER BY id"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(AppTarget, PreviewsAQueryAsThePageReadsIt) {
    connectTo("queue.db", approvalTable(""));
    const std::string targetFile = makeDatabase("orders.db", kOrdersTarget);
    dialogs.answerOpenFile({targetFile, ""});
    ASSERT_TRUE(app.PickTarget());

    const nlohmann::json effect = previewOf("DELETE FROM t WHERE id <= 10");

    EXPECT_EQ(effect["lines"],
              nlohmann::json::array({"t: 10 / 100 satır silinecek", "child: 3 satır bağlı olarak silinecek"}));
    EXPECT_EQ(effect["short"], "13 satır");
    EXPECT_EQ(effect["findings"], nlohmann::json::array());
    EXPECT_EQ(effect["level"], "moderate") << "the text's own level, which the preview adds nothing to";
    const nlohmann::json all = previewOf("DELETE FROM t");
    EXPECT_EQ(all["findings"], nlohmann::json::array({"affects-many-rows"}));
    EXPECT_EQ(all["level"], "high");
    ASSERT_EQ(effect["samples"].size(), 2u);
    const nlohmann::json& t = effect["samples"][0];
    EXPECT_EQ(t["table"], "t");
    EXPECT_EQ(t["columns"], nlohmann::json::array({"id", "name"}));
    EXPECT_EQ(t["rows"].size(), 5u);
    EXPECT_EQ(t["rows"][0], (nlohmann::json{{"change", "deleted"},
                                            {"dependent", false},
                                            {"before", {"1", "n1"}},
                                            {"after", nlohmann::json::array()},
                                            {"changed", {false, false}}}));
    EXPECT_TRUE(effect["samples"][1]["rows"][0]["dependent"]);
    EXPECT_FALSE(effect["note"].get<std::string>().empty());
    EXPECT_EQ(column(targetFile, "SELECT count(*) FROM t"), std::vector<std::string>{"100"});
}

}  // namespace
}  // namespace velmarin::testing
