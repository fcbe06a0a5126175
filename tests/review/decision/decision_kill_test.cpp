// A decision in a process killed with SIGKILL at each of its steps: before
// its entries are appended to the log, between that append and the reviewed
// file's commit, and between that commit and the batch's outcome. A new
// store on the same files then settles the batch on connect, and the log
// and the reviewed file agree: a batch is done exactly when the file shows
// its decision, and nothing is decided that the log does not hold.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "log/log.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/store/approval_store.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

using Rows = std::vector<std::vector<Cell>>;

struct KillCase {
    std::string name;
    std::function<void(ApprovalStore&)> decide;
    DecisionStep killedAt;
    // The reviewed file's rows after the restart: id, approved.
    Rows after;
    // The entries' actions and their batch's outcome after the restart.
    Rows logged;
    friend void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }
};

const Rows kUntouched = {{"1", "0"}, {"2", "0"}, {"3", "1"}};

// Runs the decision in a child process on its own store and journal, which
// kills itself at the step; answers whether it died by that signal there.
bool decideAndDieAt(const KillCase& c, const std::string& file, const std::string& logFile) {
    const pid_t child = fork();
    if (child == 0) {
        log::setSink([](std::string_view) {});
        DecisionJournal journal(logFile);
        ApprovalStore store(sqlite::kBusyTimeout, &journal);
        store.observeDecisionSteps([&](DecisionStep step) {
            if (step == c.killedAt) raise(SIGKILL);
        });
        try {
            store.connect(file);
            c.decide(store);
        } catch (const std::exception&) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class KilledDecision : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledDecision, LeavesTheLogAndTheFileInAgreementAfterARestart) {
    const KillCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("queries.db");
    const std::string logFile = dir.file("decisions.sqlite");
    RawConnection(file).run(
        "PRAGMA journal_mode = WAL; CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER);"
        "INSERT INTO Approval VALUES (1, 'SELECT 1', 0), (2, 'SELECT 2', 0), (3, 'SELECT 3', 1);");

    ASSERT_TRUE(decideAndDieAt(c, file, logFile)) << "the child did not die at its step";

    // The restart: a new store on the same files settles on connect.
    LogCapture log;
    DecisionJournal journal(logFile);
    ApprovalStore store(sqlite::kBusyTimeout, &journal);
    store.connect(file);

    EXPECT_EQ(RawConnection(file).rows("SELECT id, approved FROM Approval ORDER BY id"), c.after);
    if (c.killedAt == DecisionStep::BeforeLogAppend) {
        EXPECT_FALSE(std::filesystem::exists(logFile) &&
                     !RawConnection(logFile).rows("SELECT 1 FROM sqlite_schema WHERE name = 'decision'").empty() &&
                     !RawConnection(logFile).rows("SELECT 1 FROM decision").empty());
    } else {
        EXPECT_EQ(RawConnection(logFile).rows("SELECT d.action, o.outcome FROM decision d "
                                              "LEFT JOIN batch_outcome o USING (batch_id) ORDER BY d.seq"),
                  c.logged);
    }
    EXPECT_TRUE(journal.use([](decisions::DecisionLog& log) { return log.batchesWithoutOutcome(); }).empty());

    // The store decides again on the same log, and its chain goes on.
    store.setApproval("1", true);
    EXPECT_EQ(RawConnection(file).rows("SELECT approved FROM Approval WHERE id = 1"), (Rows{{"1"}}));
}

const auto kApprove = [](ApprovalStore& store) { store.setApproval("1", true); };
const auto kReject = [](ApprovalStore& store) { store.setApproval("2", false); };
const auto kApproveAll = [](ApprovalStore& store) { store.approveAll(); };

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledDecision,
    ::testing::Values(
        KillCase{"ApproveBeforeTheAppend", kApprove, DecisionStep::BeforeLogAppend, kUntouched, {}},
        KillCase{
            "ApproveBeforeTheCommit", kApprove, DecisionStep::AfterLogAppend, kUntouched, {{"approve", "abandoned"}}},
        KillCase{"ApproveBeforeTheOutcome",
                 kApprove,
                 DecisionStep::AfterReviewedCommit,
                 {{"1", "1"}, {"2", "0"}, {"3", "1"}},
                 {{"approve", "done"}}},
        KillCase{"RejectBeforeTheAppend", kReject, DecisionStep::BeforeLogAppend, kUntouched, {}},
        KillCase{"RejectBeforeTheCommit", kReject, DecisionStep::AfterLogAppend, kUntouched, {{"reject", "abandoned"}}},
        KillCase{"RejectBeforeTheOutcome",
                 kReject,
                 DecisionStep::AfterReviewedCommit,
                 {{"1", "0"}, {"3", "1"}},
                 {{"reject", "done"}}},
        KillCase{"ApproveAllBeforeTheAppend", kApproveAll, DecisionStep::BeforeLogAppend, kUntouched, {}},
        KillCase{"ApproveAllBeforeTheCommit",
                 kApproveAll,
                 DecisionStep::AfterLogAppend,
                 kUntouched,
                 {{"approve-all", "abandoned"}, {"approve-all", "abandoned"}}},
        KillCase{"ApproveAllBeforeTheOutcome",
                 kApproveAll,
                 DecisionStep::AfterReviewedCommit,
                 {{"1", "1"}, {"2", "1"}, {"3", "1"}},
                 {{"approve-all", "done"}, {"approve-all", "done"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
