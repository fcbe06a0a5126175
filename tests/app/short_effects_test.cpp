// The pending table's short forms of effects, made in the background: each
// text previewed once per state of its target, made again when the target
// changes, texts out of view dropped, on a thread at the lowest priority;
// and what App tells the page of them.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/effect_texts.hpp"
#include "app/short_effect_memo.hpp"
#include "app/short_effects.hpp"
#include "support/app_fixture.hpp"

namespace velmarin::testing {
namespace {

TEST(ShortEffectMemo, KeepsTheLatestStateAndTheMostRecentlyUsedTexts) {
    ShortEffectMemo memo(2, 10);
    const auto shortIn = [&](const std::string& target, const preview::TargetState& state,
                             const std::string& text) -> std::optional<std::string> {
        const std::optional<ShortEffectMemo::Found> found = memo.find(target, state, text);
        return found ? std::optional(found->shortForm) : std::nullopt;
    };
    const preview::TargetState first{1, 2, 3, 4, 5};
    memo.keep("t.db", first, "a", "1 satır");
    memo.keep("t.db", first, "b", "2 satır");
    EXPECT_EQ(shortIn("t.db", first, "a"), "1 satır");  // a is now the most recently used
    memo.keep("t.db", first, "c", "3 satır");
    EXPECT_EQ(shortIn("t.db", first, "b"), std::nullopt) << "the least recently used goes first";
    EXPECT_EQ(shortIn("t.db", first, "c"), "3 satır");
    EXPECT_EQ(shortIn("other.db", first, "c"), std::nullopt);

    memo.keep("t.db", first, "1234567890", "hata");
    EXPECT_EQ(memo.size(), 1u) << "at most 10 bytes of texts";
    memo.keep("t.db", first, "longer than 10 bytes", "—");
    EXPECT_EQ(shortIn("t.db", first, "longer than 10 bytes"), std::nullopt);

    preview::TargetState later = first;
    later.dataVersion = 2;
    memo.keep("t.db", later, "a", "tümü: 4");
    EXPECT_EQ(shortIn("t.db", first, "1234567890"), std::nullopt) << "an older state is forgotten";
    EXPECT_EQ(shortIn("t.db", later, "a"), "tümü: 4");
}

// A worker on a target of its own, and what it told.
class ShortEffectsTest : public DatabaseFixture {
protected:
    // The short form last told of each text.
    std::map<std::string, std::string> told() {
        std::lock_guard lock(toldMutex_);
        return told_;
    }
    std::size_t timesTold() {
        std::lock_guard lock(toldMutex_);
        return timesTold_;
    }

    const std::string target_ = makeDatabase("target.db", kOrdersTarget);
    const std::shared_ptr<preview::TargetPreview> previewer_ = std::make_shared<preview::TargetPreview>(target_);
    std::mutex toldMutex_;
    std::map<std::string, std::string> told_;  // guarded by toldMutex_
    std::size_t timesTold_ = 0;                // guarded by toldMutex_
    ShownPreviews shown_;
    ShortEffects worker_{[this] { return previewer_; }, shown_,
                         [this](const std::string& target, const std::vector<ShortEffects::ShortForm>& made) {
                             std::lock_guard lock(toldMutex_);
                             EXPECT_EQ(target, target_);
                             for (const ShortEffects::ShortForm& one : made) {
                                 told_[one.text] = one.shortForm;
                                 ++timesTold_;
                             }
                         }};
};

TEST_F(ShortEffectsTest, EachTextIsPreviewedOncePerStateOfTheTarget) {
    const std::vector<std::string> inView = {"DELETE FROM t WHERE id <= 10", "DELETE FROM t", "SELECT 1",
                                             "DELETE FROM nope", "DELETE FROM t WHERE id <= 10"};
    const std::map<std::string, std::string> expected = {{"DELETE FROM t WHERE id <= 10", "13 satır"},
                                                         {"DELETE FROM t", "tümü: 100"},
                                                         {"SELECT 1", "—"},
                                                         {"DELETE FROM nope", "hata"}};
    worker_.want(inView);
    worker_.waitIdle();
    EXPECT_EQ(told(), expected);
    EXPECT_EQ(worker_.previewsMade(), 4) << "a text shown twice is previewed once";

    // Asked again, as the rows come back into view: told again, from the memo.
    worker_.want(inView);
    worker_.waitIdle();
    EXPECT_EQ(timesTold(), 8u);
    EXPECT_EQ(worker_.previewsMade(), 4);

    // Another program changes the target: its new state is previewed anew.
    RawConnection(target_).run("INSERT INTO t VALUES (101, 'n101')");
    worker_.want({"DELETE FROM t", "SELECT 1"});
    worker_.waitIdle();
    EXPECT_EQ(told()["DELETE FROM t"], "tümü: 101");
    EXPECT_EQ(worker_.previewsMade(), 6);
    EXPECT_EQ(column(target_, "SELECT count(*) FROM t"), std::vector<std::string>{"101"});
}

TEST_F(ShortEffectsTest, TextsAskedForLaterReplaceThoseNotMadeYet) {
    std::vector<std::string> scrolledPast;
    for (int i = 0; i < 500; ++i) scrolledPast.push_back("DELETE FROM t WHERE id = " + std::to_string(i));
    worker_.want(scrolledPast);
    worker_.want({"DELETE FROM t"});
    worker_.waitIdle();
    EXPECT_EQ(told()["DELETE FROM t"], "tümü: 100");
    EXPECT_LT(worker_.previewsMade(), 50) << "the rows scrolled past are not previewed";
}

// The scheduling of one of this process's threads, from its /proc/self/task
// folder: its nice value and its policy.
struct Scheduling {
    long nice = 0;
    long policy = 0;
};
Scheduling schedulingOf(const std::filesystem::path& task) {
    std::ifstream statFile(task / "stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the name in parentheses, from the third: nice is the
    // 19th, the policy the 41st.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> field(2);
    for (std::string value; fields >> value;) field.push_back(value);
    return Scheduling{std::stol(field.at(18)), std::stol(field.at(40))};
}

// The /proc/self/task folder of the thread named name; none when no thread
// has that name.
std::optional<std::filesystem::path> threadNamed(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name) return task.path();
    }
    return std::nullopt;
}

TEST_F(ShortEffectsTest, RunsOnAThreadOfTheLowestPriority) {
    worker_.want({"SELECT 1"});
    worker_.waitIdle();
    const std::optional<std::filesystem::path> worker = threadNamed("short-effects");
    ASSERT_TRUE(worker.has_value()) << "no thread of the worker's name";
    EXPECT_EQ(schedulingOf(*worker).nice, 19);
    EXPECT_EQ(schedulingOf(*worker).policy, SCHED_OTHER) << "a share of the processor however busy it is";
    const Scheduling main = schedulingOf(std::filesystem::path("/proc/self/task") / std::to_string(getpid()));
    EXPECT_LT(main.nice, 19) << "only the worker's thread is lowered";
}

TEST_F(ShortEffectsTest, APreviewTheReviewerWaitsForHoldsTheWorkerBack) {
    std::optional<ShortEffects::Priority> dialog(std::in_place, worker_);
    worker_.want({"DELETE FROM t"});
    EXPECT_EQ(texts::effectInShort(previewer_->preview("DELETE FROM t WHERE id <= 10")), "13 satır");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(worker_.previewsMade(), 0) << "the worker started a preview while the reviewer waited for one";
    EXPECT_EQ(timesTold(), 0u);

    dialog.reset();
    worker_.waitIdle();
    EXPECT_EQ(told()["DELETE FROM t"], "tümü: 100");
}

class AppShortEffects : public AppFixture {
protected:
    nlohmann::json previewOf(const std::string& text) { return nlohmann::json::parse(*app.PreviewQuery(text).text); }
    void linkTarget() {
        targetFile_ = makeDatabase("orders.db", kOrdersTarget);
        dialogs.answerOpenFile({targetFile_, ""});
        ASSERT_TRUE(app.PickTarget());
    }
    std::string targetFile_;
};

TEST_F(AppShortEffects, AreToldToThePageWithTheirTarget) {
    connectTo("queue.db", approvalTable("('1', 'DELETE FROM t', 0)"));
    linkTarget();
    const std::size_t before = dialogs.pageEvents().size();

    app.ShortEffectsOf(R"(["DELETE FROM t", "UPDATE t SET name = 'x' WHERE id = 1"])");

    ASSERT_TRUE(dialogs.waitUntilTold(before + 2));
    std::map<std::string, std::string> shorts;
    const std::vector<StandInDialogs::PageEvent> events = dialogs.pageEvents();
    for (std::size_t i = before; i < events.size(); ++i) {
        const StandInDialogs::PageEvent& event = events[i];
        ASSERT_EQ(event.event, "shortEffects");
        const nlohmann::json detail = nlohmann::json::parse(event.detailJson);
        EXPECT_EQ(detail["target"], targetFile_);
        for (const nlohmann::json& made : detail["shorts"]) shorts[made["text"]] = made["short"];
    }
    EXPECT_EQ(shorts, (std::map<std::string, std::string>{{"DELETE FROM t", "tümü: 100"},
                                                          {"UPDATE t SET name = 'x' WHERE id = 1", "1 satır"}}));
}

TEST_F(AppShortEffects, TextsThatAreNotAnArrayOfStringsFail) {
    connectTo("queue.db", approvalTable(""));
    for (const char* bad : {"", "{}", R"(["a", 1])", "[\"a\""})
        EXPECT_FALSE(failureOf([&] { app.ShortEffectsOf(bad); }).empty()) << bad;
}

TEST_F(AppShortEffects, ApprovalsTotalPreviewsTheListingInOrderOnOneCopy) {
    connectTo("queue.db", approvalTable("('1', 'DELETE FROM t WHERE id <= 10', 0),"
                                        "('2', 'UPDATE t SET name = ''y'' WHERE id <= 12', 0),"
                                        "('3', 'SELECT 1', 0), ('4', 'DELETE FROM t', 1)"));
    const std::string tag = nlohmann::json::parse(*app.PendingListing().text)["tag"];
    EXPECT_EQ(*app.ApprovalsTotal(tag).text, "null") << "no total without a target";
    linkTarget();

    const nlohmann::json total = nlohmann::json::parse(*app.ApprovalsTotal(tag).text);

    // The UPDATE sees the rows the DELETE before it removed: 2 of its 12 are left.
    EXPECT_EQ(total["made"], true);
    EXPECT_EQ(total["text"], "Bu onaylar toplam 15 satırı değiştirecek (tablo başına: t 12, child 3)");
    // Kept like a query's preview, under a number of its own.
    EXPECT_GT(total["shown"].get<std::int64_t>(), 0);
    EXPECT_NE(total["shown"], previewOf("SELECT 1")["shown"]);
    EXPECT_EQ(column(targetFile_, "SELECT count(*) FROM t"), std::vector<std::string>{"100"});
}

TEST_F(AppShortEffects, ApprovalsTotalSaysWhyNoneWasMade) {
    connectTo("queue.db", approvalTable("") +
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                              "INSERT INTO Approval SELECT i, 'DELETE FROM t WHERE id = ' || i, 0 FROM n;");
    linkTarget();
    // The first listing of a long queue holds its first rows, which have
    // no total: list it again once it is whole.
    EXPECT_NE(failureOf([&] {
                  app.ApprovalsTotal(nlohmann::json::parse(*app.PendingListing().text)["tag"]);
              }).find("only the first rows"),
              std::string::npos);
    ASSERT_TRUE(waitUntilListingsWhole());
    const std::string tooMany = nlohmann::json::parse(*app.PendingListing().text)["tag"];
    EXPECT_EQ(
        nlohmann::json::parse(*app.ApprovalsTotal(tooMany).text),
        (nlohmann::json{{"made", false},
                        {"text", "Sorgu sayısı 1000'den fazla olduğu için onayların toplam etkisi hesaplanmadı"}}));

    connectTo("small.db", approvalTable("('1', 'SELECT 1', 0)"));
    dialogs.answerOpenFile({dir.file("missing.db"), ""});
    ASSERT_TRUE(app.PickTarget());
    const nlohmann::json unreadable =
        nlohmann::json::parse(*app.ApprovalsTotal(nlohmann::json::parse(*app.PendingListing().text)["tag"]).text);
    EXPECT_EQ(unreadable["made"], false);
    EXPECT_TRUE(unreadable["text"].get<std::string>().starts_with("Hedef açılamadı: ")) << unreadable;
}

}  // namespace
}  // namespace velmarin::testing
