// Approve-all in a process killed with SIGKILL at moments spread across the
// time it writes: the file then holds every approval or none, keeps every row
// and passes integrity_check, in both journal modes, for ApproveAll and for
// ApproveListed of every listed id.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "log/log.hpp"
#include "review/store/approval_store.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

constexpr int kRows = 200000;
constexpr int kKills = 5;

enum class Operation { ApproveAll, ApproveListed };

struct KillCase {
    const char* name;
    const char* journalMode;
    Operation operation;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// kRows pending rows "r0", "r1", ... in the journal mode.
void makePendingFile(const std::string& path, const char* journalMode) {
    RawConnection db(path);
    db.run(std::string("PRAGMA journal_mode = ") + journalMode);
    db.run(
        "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER);"
        "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        std::to_string(kRows - 1) + ") SELECT 'r' || x, 'SELECT * FROM orders WHERE id = ' || x, 0 FROM n;");
}

void copyFresh(const std::string& from, const std::string& to) {
    for (const char* suffix : kJournalSuffixes) std::filesystem::remove(to + suffix);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Starts a process that connects an approval store to path and runs the operation; it
// exits with 0 once the operation has returned.
pid_t startApproving(const std::string& path, Operation operation, const std::vector<std::string>& listedIds) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    log::setSink([](std::string_view) {});
    ApprovalStore store;
    try {
        store.connect(path);
    } catch (const ConnectionFailed&) {
        _exit(2);
    }
    try {
        if (operation == Operation::ApproveAll)
            store.approveAll();
        else
            store.approveListed(listedIds);
    } catch (const OperationFailed&) {
        _exit(3);
    }
    _exit(0);
}

// A journal or WAL with content: a write is under way, or was when the
// writer died.
bool journalHasContent(const std::string& path) {
    for (const char* suffix : {"-journal", "-wal"}) {
        std::error_code error;
        auto size = std::filesystem::file_size(path + suffix, error);
        if (!error && size > 0) return true;
    }
    return false;
}

// Waits until the child has begun writing the approvals, or has ended;
// answers its exit status when it ended first.
std::optional<int> waitUntilWriting(const std::string& path, pid_t child) {
    while (!journalHasContent(path)) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::nullopt;
}

struct Outcome {
    long long rows = 0;
    long long approved = 0;
    std::string integrity;
    bool journalLeft = false;
};

// Looks at the journal files first: opening the file rolls back or recovers
// whatever the killed process left.
Outcome inspect(const std::string& path) {
    Outcome outcome;
    outcome.journalLeft = journalHasContent(path);
    RawConnection db(path);
    auto counts = db.rows("SELECT count(*), count(*) FILTER (WHERE approved = 1) FROM Approval");
    if (counts.size() == 1 && counts[0][0] && counts[0][1]) {
        outcome.rows = std::stoll(*counts[0][0]);
        outcome.approved = std::stoll(*counts[0][1]);
    }
    for (const auto& row : db.rows("PRAGMA integrity_check")) outcome.integrity += row[0].value_or("NULL");
    return outcome;
}

int waitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class ApproveAllKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(ApproveAllKillTest, LeavesEveryApprovalOrNone) {
    const KillCase& c = GetParam();
    TempDir dir;
    const std::string pristine = dir.file("pristine.db");
    const std::string file = dir.file("queries.db");
    makePendingFile(pristine, c.journalMode);
    std::vector<std::string> listedIds;
    for (int i = 0; i < kRows; ++i) listedIds.push_back("r" + std::to_string(i));

    // A run left alone approves every row; how long it writes sets the kill
    // moments.
    copyFresh(pristine, file);
    pid_t child = startApproving(file, c.operation, listedIds);
    ASSERT_FALSE(waitUntilWriting(file, child).has_value()) << "the run ended before it was seen writing";
    auto writingFrom = std::chrono::steady_clock::now();
    int status = waitForExit(child);
    auto writing = std::chrono::steady_clock::now() - writingFrom;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    Outcome whole = inspect(file);
    ASSERT_EQ(whole.approved, kRows);
    ASSERT_EQ(whole.integrity, "ok");

    bool killedWhileWriting = false;
    for (int k = 0; k < kKills; ++k) {
        auto moment = writing * k / kKills;
        copyFresh(pristine, file);
        child = startApproving(file, c.operation, listedIds);
        if (!waitUntilWriting(file, child)) {
            std::this_thread::sleep_for(moment);
            kill(child, SIGKILL);
            waitForExit(child);
        }

        Outcome outcome = inspect(file);
        SCOPED_TRACE("killed " + std::to_string(std::chrono::duration<double>(moment).count()) + " s into the writing");
        EXPECT_EQ(outcome.rows, kRows);
        EXPECT_TRUE(outcome.approved == 0 || outcome.approved == kRows) << outcome.approved << " rows approved";
        EXPECT_EQ(outcome.integrity, "ok");
        killedWhileWriting = killedWhileWriting || (outcome.approved == 0 && outcome.journalLeft);
    }
    // Otherwise every kill came before the transaction wrote or after it
    // ended, and all-or-nothing was never put to the test.
    EXPECT_TRUE(killedWhileWriting) << "no kill landed while the approvals were being written";
}

INSTANTIATE_TEST_SUITE_P(JournalModes, ApproveAllKillTest,
                         ::testing::Values(KillCase{"WalApproveAll", "WAL", Operation::ApproveAll},
                                           KillCase{"WalApproveListed", "WAL", Operation::ApproveListed},
                                           KillCase{"RollbackApproveAll", "DELETE", Operation::ApproveAll},
                                           KillCase{"RollbackApproveListed", "DELETE", Operation::ApproveListed}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::testing
