// Appending to the log and reading it back with plain SQLite: each append
// writes exactly its rows, under one batch id of its own, with every field
// and each row id's storage class as given; the chain continues across
// reopening and across two writers; outcomes are recorded once per batch.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecidedRow;
using decisions::DecisionLog;
using decisions::IdClass;
using testing::Cell;
using Rows = std::vector<std::vector<Cell>>;

// SHA-256 of "abc", from FIPS 180-2's examples.
constexpr const char* kSha256OfAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(DecisionLogAppend, WritesExactlyEachBatchWithItsOwnId) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);

    const std::string blobId("\x00\xff\x10", 3);
    auto single =
        log.append(testing::headerOf(Action::Approve), std::vector<DecidedRow>{{{IdClass::Text, "7"}, "abc"}});
    auto rejected = log.append(testing::headerOf(Action::Reject, "yanlış tablo"),
                               std::vector<DecidedRow>{{{IdClass::Blob, blobId}, "DROP TABLE t"}});
    auto all = log.append(testing::headerOf(Action::ApproveAll), std::vector<DecidedRow>{testing::integerRow(-3, "q1"),
                                                                                         {{IdClass::Real, "2.5"}, "q2"},
                                                                                         testing::integerRow(9, ""),
                                                                                         {{IdClass::Blob, ""}, "q4"}});

    EXPECT_EQ(single.firstSeq, 1);
    EXPECT_EQ(single.lastSeq, 1);
    EXPECT_EQ(rejected.firstSeq, 2);
    EXPECT_EQ(rejected.lastSeq, 2);
    EXPECT_EQ(all.firstSeq, 3);
    EXPECT_EQ(all.lastSeq, 6);
    EXPECT_EQ((std::set<std::string>{single.batchId, rejected.batchId, all.batchId}).size(), 3u);

    testing::RawConnection raw(file);
    EXPECT_EQ(raw.rows("SELECT seq, action, batch_id, row_id_class, typeof(row_id), hex(row_id), query, reason "
                       "FROM decision ORDER BY seq"),
              (Rows{{"1", "approve", single.batchId, "text", "blob", "37", "abc", ""},
                    {"2", "reject", rejected.batchId, "blob", "blob", "00FF10", "DROP TABLE t", "yanlış tablo"},
                    {"3", "approve-all", all.batchId, "integer", "blob", "2D33", "q1", ""},
                    {"4", "approve-all", all.batchId, "real", "blob", "322E35", "q2", ""},
                    {"5", "approve-all", all.batchId, "integer", "blob", "39", "", ""},
                    {"6", "approve-all", all.batchId, "blob", "blob", "", "q4", ""}}));
    EXPECT_EQ(raw.rows("SELECT DISTINCT user_name, host_name, file_path, app_version FROM decision"),
              (Rows{{"deniz", "review-host", "/srv/queue/approvals.db", "1.0.0"}}));
    EXPECT_EQ(raw.rows("SELECT query_sha256 FROM decision WHERE seq = 1"), (Rows{{kSha256OfAbc}}));
    // One time for a batch, and times in order.
    EXPECT_EQ(raw.rows("SELECT count(DISTINCT time_ms) FROM decision WHERE seq >= 3"), (Rows{{"1"}}));
    EXPECT_EQ(raw.rows("SELECT count(*) FROM decision a JOIN decision b ON b.seq = a.seq + 1 "
                       "WHERE b.time_ms < a.time_ms"),
              (Rows{{"0"}}));
    // Each entry links to the one before.
    EXPECT_EQ(raw.rows("SELECT count(*) FROM decision a JOIN decision b ON b.seq = a.seq + 1 "
                       "WHERE b.prev_hash = a.entry_hash"),
              (Rows{{"5"}}));
    EXPECT_EQ(all.lastHash, log.latestHash());

    decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, decisions::Fault::None);
    EXPECT_EQ(verification.count, 6);
}

TEST(DecisionLogAppend, EmptyBatchWritesNothing) {
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    auto batch = log.append(testing::headerOf(Action::ApproveAll), {});
    EXPECT_TRUE(batch.batchId.empty());
    EXPECT_EQ(batch.lastHash, decisions::kGenesisHash);
    EXPECT_EQ(log.entryCount(), 0);
    EXPECT_TRUE(log.batchesWithoutOutcome().empty());
}

TEST(DecisionLogAppend, ContinuesTheChainAfterReopeningAndBesideAnotherWriter) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    std::string lastHash;
    {
        DecisionLog log(file);
        lastHash = log.append(testing::headerOf(Action::ApproveAll), testing::numberedRows(1, 3)).lastHash;
    }
    DecisionLog first(file);
    DecisionLog second(file);
    auto next = first.append(testing::headerOf(Action::Reject), testing::numberedRows(4, 1));
    EXPECT_EQ(next.firstSeq, 4);
    EXPECT_EQ(testing::RawConnection(file).rows("SELECT prev_hash FROM decision WHERE seq = 4"), (Rows{{lastHash}}));
    auto other = second.append(testing::headerOf(Action::Approve), testing::numberedRows(5, 2));
    EXPECT_EQ(other.firstSeq, 5);
    first.append(testing::headerOf(Action::Approve), testing::numberedRows(7, 1));

    decisions::Verification verification = decisions::verify(second);
    EXPECT_EQ(verification.fault, decisions::Fault::None);
    EXPECT_EQ(verification.count, 7);
}

// A bulk action's digests are made on another thread, handed over a block
// at a time through a ring of a few blocks: enough rows to go round the
// ring several times, chained right across every block boundary.
TEST(DecisionLogAppend, ABulkActionLargerThanTheDigestRingChainsEveryEntry) {
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    log.append(testing::headerOf(Action::Approve), testing::numberedRows(1, 1));
    const auto bulk = log.append(testing::headerOf(Action::ApproveAll), testing::numberedRows(2, 30'001));
    EXPECT_EQ(bulk.lastSeq, 30'002);
    EXPECT_EQ(bulk.lastHash, log.latestHash());
    const decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, decisions::Fault::None);
    EXPECT_EQ(verification.count, 30'002);
}

// A failure in the middle of a bulk append stops the digesting thread and
// leaves the log as it was.
TEST(DecisionLogAppend, AFailureInTheMiddleOfABulkActionWritesNothing) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);
    const auto first = log.append(testing::headerOf(Action::Approve), testing::numberedRows(1, 1));
    testing::RawConnection(file).run(
        "CREATE TRIGGER refuse BEFORE INSERT ON decision_entry WHEN NEW.seq = 15000 "
        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    EXPECT_THROW(log.append(testing::headerOf(Action::ApproveAll), testing::numberedRows(2, 20'000)),
                 decisions::LogError);
    EXPECT_EQ(log.entryCount(), 1);
    EXPECT_EQ(log.latestHash(), first.lastHash);
    EXPECT_EQ(log.batchesWithoutOutcome(), (std::vector<std::string>{first.batchId}));
}

TEST(DecisionLogOutcome, IsRecordedOncePerKnownBatch) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);
    auto a = log.append(testing::headerOf(Action::Approve), testing::numberedRows(1, 1));
    auto b = log.append(testing::headerOf(Action::ApproveAll), testing::numberedRows(2, 3));
    auto c = log.append(testing::headerOf(Action::Reject), testing::numberedRows(5, 1));
    EXPECT_EQ(log.batchesWithoutOutcome(), (std::vector<std::string>{a.batchId, b.batchId, c.batchId}));

    log.recordOutcome(b.batchId, decisions::Outcome::Done);
    log.recordOutcome(a.batchId, decisions::Outcome::Abandoned);
    EXPECT_EQ(log.batchesWithoutOutcome(), (std::vector<std::string>{c.batchId}));
    EXPECT_EQ(log.outcomeOf(a.batchId), decisions::Outcome::Abandoned);
    EXPECT_EQ(log.outcomeOf(b.batchId), decisions::Outcome::Done);
    EXPECT_EQ(log.outcomeOf(c.batchId), std::nullopt);

    EXPECT_THROW(log.recordOutcome(b.batchId, decisions::Outcome::Abandoned), decisions::LogError);
    EXPECT_THROW(log.recordOutcome("no-such-batch", decisions::Outcome::Done), decisions::LogError);
    EXPECT_EQ(log.outcomeOf(b.batchId), decisions::Outcome::Done);
    EXPECT_EQ(testing::RawConnection(file).rows("SELECT count(*) FROM batch_outcome"), (Rows{{"2"}}));
}

TEST(DecisionLogFile, IsInWalModeWithTheCurrentSchemaVersionMarkedAsALogWithAnIdOfItsOwn) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);
    testing::RawConnection raw(file);
    EXPECT_EQ(raw.rows("PRAGMA journal_mode"), (Rows{{"wal"}}));
    EXPECT_EQ(raw.rows("PRAGMA user_version"), (Rows{{std::to_string(decisions::kSchemaVersion)}}));
    EXPECT_EQ(raw.rows("PRAGMA application_id"), (Rows{{std::to_string(decisions::kApplicationId)}}));
    EXPECT_EQ(raw.rows("SELECT log_id FROM log_identity"), (Rows{{log.logId()}}));
    EXPECT_EQ(log.logId().size(), 36u);
    EXPECT_NE(DecisionLog(dir.file("other.sqlite")).logId(), log.logId());
    EXPECT_EQ(DecisionLog(file).logId(), log.logId());
    EXPECT_EQ(raw.tryRun("UPDATE log_identity SET log_id = 'x'"), SQLITE_CONSTRAINT);
    EXPECT_EQ(raw.tryRun("INSERT INTO log_identity VALUES ('x')"), SQLITE_CONSTRAINT);
}

TEST(DecisionLogFile, OpensWithoutWaitingForAnotherProcesssWriteLockWhichOnlyAnAppendWaitsFor) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog(file).append(testing::headerOf(decisions::Action::Approve), testing::numberedRows(1, 1));
    testing::RawConnection writer(file, std::chrono::milliseconds{0});
    writer.run("BEGIN IMMEDIATE");

    DecisionLog log(file, std::chrono::milliseconds{0});
    EXPECT_EQ(log.entryCount(), 1);
    EXPECT_TRUE(decisions::verify(log).whole());
    EXPECT_THROW(log.append(testing::headerOf(decisions::Action::Approve), testing::numberedRows(2, 1)),
                 decisions::LogError);
    writer.run("ROLLBACK");
    log.append(testing::headerOf(decisions::Action::Approve), testing::numberedRows(2, 1));
    EXPECT_EQ(log.entryCount(), 2);
}

}  // namespace
}  // namespace velmarin
