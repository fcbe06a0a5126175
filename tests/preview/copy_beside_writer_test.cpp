// The copy of a rollback-journal target taken while another process keeps
// committing to it: every copy holds the target as one commit left it,
// never pages of two. The writer keeps an invariant across two tables in
// each of its transactions (what it takes from a row of one it adds to a
// row of the other, and it adds a row to each), so a copy that mixed two
// commits breaks it, or is no database at all; the copy is read in pieces
// of one page so that nearly every pass over it is crossed by a commit.
// A writer that never pauses must not keep the copy out of the target
// either.

#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "preview/target_preview.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

// A target of two tables of rows spread over some hundred pages, the
// values of both summing to 0 and both holding as many rows.
std::string makeBalancedTarget(const TempDir& folder) {
    std::string path = folder.file("balanced.db");
    RawConnection(path).run(
        "PRAGMA journal_mode = DELETE;"
        "CREATE TABLE a(id INTEGER PRIMARY KEY, v INTEGER NOT NULL, pad BLOB);"
        "CREATE TABLE b(id INTEGER PRIMARY KEY, v INTEGER NOT NULL, pad BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)"
        "  INSERT INTO a SELECT i, 0, randomblob(200) FROM n;"
        "INSERT INTO b SELECT id, 0, randomblob(200) FROM a;");
    return path;
}

// Another process that commits to the target until it is stopped, keeping
// the balance in every transaction, and pausing between two commits. It is
// started once it has made its first commit.
class BalancedWriter {
public:
    BalancedWriter(const std::string& target, std::chrono::milliseconds pause) {
        int stop[2];
        int answer[2];
        if (pipe(stop) != 0 || pipe(answer) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(stop[1]);
            close(answer[0]);
            _exit(writeUntilStopped(target, pause, stop[0], answer[1]));
        }
        close(stop[0]);
        close(answer[1]);
        stop_ = stop[1];
        answer_ = answer[0];
        char first = 0;
        if (read(answer_, &first, 1) != 1 || first != 'w') throw std::runtime_error("the writer did not commit");
    }
    ~BalancedWriter() {
        if (pid_ > 0) stop();
    }
    BalancedWriter(const BalancedWriter&) = delete;
    BalancedWriter& operator=(const BalancedWriter&) = delete;

    // Stops the writer; the commits it made, or -1 when one failed.
    long stop() {
        close(stop_);
        long commits = -1;
        if (read(answer_, &commits, sizeof commits) != sizeof commits) commits = -1;
        close(answer_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return commits;
    }

private:
    static int writeUntilStopped(const std::string& target, std::chrono::milliseconds pause, int stop, int answer) {
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        sqlite3_busy_timeout(db, 10'000);
        long commits = 0;
        pollfd stopped{stop, POLLIN, 0};
        while (poll(&stopped, 1, 0) == 0) {
            char* sql = sqlite3_mprintf(
                "BEGIN IMMEDIATE;"
                "UPDATE a SET v = v - %ld WHERE id = %ld %% 1500 + 1;"
                "UPDATE b SET v = v + %ld WHERE id = %ld * 7 %% 1500 + 1;"
                "INSERT INTO a(v, pad) VALUES (0, randomblob(300));"
                "INSERT INTO b(v, pad) VALUES (0, randomblob(300));"
                "COMMIT",
                commits + 1, commits + 1, commits + 1, commits + 1);
            const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_free(sql);
            if (rc != SQLITE_OK) {
                commits = -1;
                break;
            }
            if (++commits == 1 && write(answer, "w", 1) != 1) break;
            std::this_thread::sleep_for(pause);
        }
        sqlite3_close(db);
        return write(answer, &commits, sizeof commits) == sizeof commits ? 0 : 1;
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    int answer_ = -1;
};

struct CopyCase {
    const char* name;
    std::int64_t pieceBytes;
    int passesInPieces;
    std::chrono::milliseconds longestHold;
    std::chrono::milliseconds writerPause;
};

class CopyBesideWriter : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyBesideWriter, HoldsOneCommitOfTheTarget) {
    const CopyCase& c = GetParam();
    TempDir folder;
    const std::string target = makeBalancedTarget(folder);
    preview::Limits limits;
    limits.copyPieceBytes = c.pieceBytes;
    limits.copyPassesInPieces = c.passesInPieces;
    limits.longestCopyHold = c.longestHold;
    preview::TargetPreview preview(target, limits);
    const std::string balance =
        "SELECT (SELECT sum(v) FROM a) + (SELECT sum(v) FROM b), (SELECT count(*) FROM a) - (SELECT count(*) FROM b)";

    BalancedWriter writer(target, c.writerPause);
    // Previews until the writer's commits have made 20 copies, each of
    // them then looked at.
    for (int i = 0; preview.copiesMade() < 20 && i < 100'000; ++i) {
        const preview::Effect effect = preview.preview(balance);
        ASSERT_FALSE(effect.unavailable) << effect.unavailable->error;
        ASSERT_EQ(effect.statements.size(), 1u);
        const preview::StatementEffect& statement = effect.statements.front();
        ASSERT_EQ(statement.outcome, preview::StatementEffect::Outcome::Ran) << statement.error;
        ASSERT_TRUE(statement.rows);
        ASSERT_EQ(statement.rows->first.size(), 1u);
        EXPECT_EQ(statement.rows->first[0][0].text, "0") << "copy " << i << ": the values of two commits";
        EXPECT_EQ(statement.rows->first[0][1].text, "0") << "copy " << i << ": the rows of two commits";
        if (c.passesInPieces == 0) {
            EXPECT_TRUE(preview.lastCopy().finishedUnderOneLock);
        }
    }
    const long commits = writer.stop();
    ASSERT_GT(commits, 0) << "the writer committed beside the copies";
    EXPECT_EQ(preview.copiesMade(), 20) << "the writer's commits made the copy be taken again";
}

INSTANTIATE_TEST_SUITE_P(
    Target, CopyBesideWriter,
    ::testing::Values(
        // Torn passes read again under one lock at once, the whole file
        // being quick to read.
        CopyCase{"OnePassThenOneLock", 4096, 1, std::chrono::milliseconds(30), std::chrono::milliseconds(0)},
        // Every pass in pieces tried first, the budget never met.
        CopyCase{"EveryPassFirst", 4096, 4, std::chrono::milliseconds(0), std::chrono::milliseconds(0)},
        // A writer that pauses, so that some passes end between its commits.
        CopyCase{"WriterPausing", 4096, 4, std::chrono::milliseconds(0), std::chrono::milliseconds(5)},
        // No pass in pieces: the whole file under one lock, read in two
        // halves by two connections.
        CopyCase{"OneLockOnly", 4096, 0, std::chrono::milliseconds(30), std::chrono::milliseconds(0)},
        // The whole file as one piece.
        CopyCase{"OnePiece", std::int64_t{1} << 30, 4, std::chrono::milliseconds(30), std::chrono::milliseconds(0)}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::testing
