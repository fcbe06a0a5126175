// Decisions at the edges of what the file shows: an Approval that is a
// view, where a change is answered and never made; rows without a query,
// which no listing shows; and decisions a process left without an outcome,
// settled by what the file shows of their rows, unknown when it shows
// nothing.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/interface_texts.hpp"
#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "support/app_fixture.hpp"
#include "support/faulty_disk.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::Cell;
using Rows = std::vector<std::vector<Cell>>;

// Another program's queue behind a view: UPDATE ... RETURNING and DELETE
// ... RETURNING on it answer the rows and change nothing.
constexpr const char* kViewOverATable =
    "CREATE TABLE base (id INTEGER PRIMARY KEY, query TEXT NOT NULL, approved INTEGER NOT NULL DEFAULT 0);"
    "INSERT INTO base VALUES (1, 'SELECT 1', 0), (2, 'SELECT 2', 0);"
    "CREATE VIEW Approval AS SELECT id, query, approved FROM base;";

std::string digestOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    decisions::Sha256 sha;
    return sha.hexOf(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

class DecisionEdges : public testing::AppFixture {
protected:
    std::string logFile() const { return dir.file("decisions.sqlite"); }
    // Each entry's action and its batch's outcome, in order.
    Rows outcomes() {
        return read(logFile(),
                    "SELECT d.action, o.outcome FROM decision d LEFT JOIN batch_outcome o USING (batch_id) "
                    "ORDER BY d.seq");
    }
};

TEST_F(DecisionEdges, AnApprovalThatIsAViewIsRefusedAtConnectAndLeftAsItWas) {
    const std::string file = makeDatabase("view.db", kViewOverATable);
    const std::string before = digestOfFile(file);

    EXPECT_FALSE(testing::openAsRequested(app, file));
    ASSERT_EQ(dialogs.messageDialogs().size(), 1u);
    EXPECT_EQ(dialogs.messageDialogs()[0].message, texts::kApprovalIsAView);
    EXPECT_EQ(digestOfFile(file), before);
    app.ApproveAll();  // nothing connected: nothing decided
    EXPECT_EQ(read(file, "SELECT id, approved FROM base ORDER BY id"), (Rows{{"1", "0"}, {"2", "0"}}));
}

TEST_F(DecisionEdges, AChangeAnsweredButNotMadeFailsAndIsLoggedAbandoned) {
    const std::string file = connectTo("q.db", approvalTable("(1, 'SELECT 1', 0), (2, 'SELECT 2', 0)"));
    // Made a view while connected, past the check at connect.
    testing::RawConnection(file).run(
        "ALTER TABLE Approval RENAME TO base; CREATE VIEW Approval AS SELECT id, query, approved FROM base;");

    for (const auto& decide : std::vector<std::function<void()>>{
             [&] { app.SetApproval("1", 1); }, [&] { app.SetApproval("2", 0); }, [&] { app.ApproveAll(); }}) {
        const std::string failure = failureOf(decide);
        EXPECT_NE(failure.find("changed 0"), std::string::npos) << failure;
    }
    EXPECT_EQ(read(file, "SELECT id, approved FROM base ORDER BY id"), (Rows{{"1", "0"}, {"2", "0"}}));
    EXPECT_EQ(outcomes(), (Rows{{"approve", "abandoned"},
                                {"reject", "abandoned"},
                                {"approve-all", "abandoned"},
                                {"approve-all", "abandoned"}}));
}

TEST_F(DecisionEdges, ApproveAllLeavesARowWithoutAQueryPending) {
    const std::string file = connectTo("q.db", approvalTable("(1, 'SELECT 1', 0), (2, NULL, 0)"));
    app.ApproveAll();
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY id"), (Rows{{"1", "1"}, {"2", "0"}}));
    EXPECT_EQ(outcomes(), (Rows{{"approve-all", "done"}}));
}

// A decision appended to the log by a process that died before its
// outcome, the file's rows then as given, and what the next connect makes
// of it.
struct OpenBatchCase {
    std::string name;
    decisions::Action action;
    // Ids 1 and 2 decided; the file's Approval rows after, as SQL values.
    std::string rowsAfter;
    std::string outcome;
    friend void PrintTo(const OpenBatchCase& c, std::ostream* out) { *out << c.name; }
};

class OpenBatch : public DecisionEdges, public ::testing::WithParamInterface<OpenBatchCase> {};

TEST_P(OpenBatch, IsSettledByWhatTheFileShows) {
    const OpenBatchCase& c = GetParam();
    const std::string file = makeDatabase("q.db", approvalTable(c.rowsAfter));
    {
        decisions::DecisionLog log(logFile());
        const bool single = c.action == decisions::Action::Approve || c.action == decisions::Action::Reject;
        std::vector<decisions::DecidedRow> rows = {{{decisions::IdClass::Integer, "1"}, "SELECT 1"}};
        if (!single) rows.push_back({{decisions::IdClass::Integer, "2"}, "SELECT 2"});
        log.append({c.action, {"deniz", "review-host"}, std::filesystem::canonical(file).string(), "", "1.0.0"}, rows);
    }
    ASSERT_TRUE(testing::openAsRequested(app, file));
    const Rows settled = read(logFile(), "SELECT DISTINCT outcome FROM batch_outcome");
    EXPECT_EQ(settled, (Rows{{c.outcome}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenBatch,
    ::testing::Values(
        OpenBatchCase{"ApprovalWhoseRowIsGone", decisions::Action::Approve, "(5, 'SELECT 5', 0)", "unknown"},
        OpenBatchCase{"ApprovalWhoseRowIsApproved", decisions::Action::Approve, "(1, 'SELECT 1', 1)", "done"},
        OpenBatchCase{"ApprovalWhoseRowIsPending", decisions::Action::Approve, "(1, 'SELECT 1', 0)", "abandoned"},
        OpenBatchCase{"RejectionWhoseRowIsGone", decisions::Action::Reject, "", "done"},
        OpenBatchCase{"RejectionWhoseRowIsThere", decisions::Action::Reject, "(1, 'SELECT 1', 0)", "abandoned"},
        OpenBatchCase{"ApproveAllWhoseRowsAreAllGone", decisions::Action::ApproveAll, "", "unknown"},
        OpenBatchCase{"ApproveAllOneApprovedOneGone", decisions::Action::ApproveAll, "(2, 'SELECT 2', 1)", "done"},
        OpenBatchCase{"ApproveAllOnePendingOneGone", decisions::Action::ApproveAll, "(2, 'SELECT 2', 0)", "abandoned"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DecisionEdges, AnUnknownOutcomeShowsInTheHistoryAndIsCountedApart) {
    const std::string file = makeDatabase("q.db", approvalTable(""));
    {
        decisions::DecisionLog log(logFile());
        log.append({decisions::Action::Approve,
                    {"deniz", "review-host"},
                    std::filesystem::canonical(file).string(),
                    "",
                    "1.0.0"},
                   std::vector<decisions::DecidedRow>{{{decisions::IdClass::Integer, "1"}, "SELECT 1"}});
    }
    ASSERT_TRUE(testing::openAsRequested(app, file));
    const nlohmann::json listing = nlohmann::json::parse(*app.DecisionHistory("{}").text);
    const nlohmann::json rows = nlohmann::json::parse(*app.DecisionHistoryRows(listing["tag"], 0, 1).text);
    EXPECT_EQ(rows.at(0)["outcome"], "unknown");
    EXPECT_EQ(nlohmann::json::parse(*app.VerifyDecisionLog().text)["message"], "Günlük bütün: 1 karar (1 belirsiz)");
}

TEST_F(DecisionEdges, ALockedLogIsWaitedForOnceWhenSettlingAtConnect) {
    const std::string file = makeDatabase("q.db", approvalTable("(1, 'SELECT 1', 0), (2, 'SELECT 2', 0)"));
    {
        decisions::DecisionLog log(logFile());
        for (int id = 1; id <= 3; ++id)
            log.append({decisions::Action::Approve,
                        {"deniz", "review-host"},
                        std::filesystem::canonical(file).string(),
                        "",
                        "1.0.0"},
                       std::vector<decisions::DecidedRow>{{{decisions::IdClass::Integer, std::to_string(id)}, "q"}});
    }
    testing::RawConnection writer(logFile(), std::chrono::milliseconds{0});
    writer.run("BEGIN IMMEDIATE");
    log.clear();
    ASSERT_TRUE(testing::openAsRequested(app, file));
    std::size_t unrecorded = 0;
    for (const std::string& line : log.messages())
        if (line.find("was not recorded") != std::string::npos) ++unrecorded;
    EXPECT_EQ(unrecorded, 1u) << "each of the three batches waited for the lock";
    writer.run("ROLLBACK");
    EXPECT_EQ(read(logFile(), "SELECT count(*) FROM batch_outcome"), (Rows{{"0"}}));
}

TEST_F(DecisionEdges, AnotherProgramsFileAtTheLogsPathIsRefusedAndLeftAsItWas) {
    // Another program's database whose version reads as a log's.
    testing::RawConnection(logFile()).run(
        "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES ('a', 'b');"
        "PRAGMA user_version = 2;");
    const std::string before = digestOfFile(logFile());
    const std::string file = makeDatabase("q.db", approvalTable("(1, 'SELECT 1', 0)"));
    ASSERT_TRUE(testing::openAsRequested(app, file));

    EXPECT_EQ(failureOf([&] { app.SetApproval("1", 1); }), "Karar günlüğü açılamadı: bu dosya bir karar günlüğü değil");
    EXPECT_EQ(nlohmann::json::parse(*app.DecisionLogState().text)["message"],
              "Karar günlüğü açılamadı: bu dosya bir karar günlüğü değil");
    EXPECT_EQ(read(file, "SELECT approved FROM Approval"), (Rows{{"0"}}));
    EXPECT_EQ(digestOfFile(logFile()), before);
    EXPECT_FALSE(std::filesystem::exists(logFile() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(logFile() + "-shm"));
}

TEST_F(DecisionEdges, AFullDiskUnderTheLogIsSaidInWords) {
    testing::FaultyDisk disk;
    App onFullDisk{dir.path() / "state", testing::FaultyDisk::uriOf(logFile())};
    onFullDisk.startup(dialogs);
    const std::string file = makeDatabase("q.db", approvalTable("(1, 'SELECT 1', 0)"));
    ASSERT_TRUE(testing::openAsRequested(onFullDisk, file));
    // The first of the log's writes that fails fails the decision.
    std::string failure;
    for (std::size_t call = 1; failure.empty() && call < 50; ++call) {
        disk.failCall(call, testing::DiskFault::DiskFull);
        try {
            onFullDisk.SetApproval("1", 1);
        } catch (const OperationFailed& error) {
            failure = error.what();
        }
        disk.stop();
        if (failure.empty()) testing::RawConnection(file).run("UPDATE Approval SET approved = 0");
    }
    EXPECT_EQ(failure.rfind("Karar günlüğe yazılamadı: disk dolu (", 0), 0u) << failure;
    EXPECT_EQ(read(file, "SELECT approved FROM Approval"), (Rows{{"0"}}));
}

}  // namespace
}  // namespace velmarin
