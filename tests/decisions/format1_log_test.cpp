// A log written by the first file format, each entry holding every field:
// the program moves it to the current format when it opens it, in one
// transaction, keeping every entry and hash as written. Its entries still
// verify, read, settle and count as approvals; the chain goes on from its
// last hash; a change to one of its entries is still found.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "decisions/file_entries.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecisionLog;
using decisions::Fault;
using testing::Cell;
using Rows = std::vector<std::vector<Cell>>;

constexpr const char* kFile = "/srv/queue/approvals.db";

// The tables as the first format made them.
constexpr const char* kFormat1Tables = R"sql(
CREATE TABLE decision (
    seq INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL, user_name TEXT NOT NULL, host_name TEXT NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('approve', 'reject', 'approve-all', 'approve-all-but-high')),
    batch_id TEXT NOT NULL, file_path TEXT NOT NULL,
    row_id_class TEXT NOT NULL CHECK (row_id_class IN ('integer', 'real', 'text', 'blob')),
    row_id BLOB NOT NULL, query TEXT NOT NULL, query_sha256 TEXT NOT NULL, reason TEXT NOT NULL,
    app_version TEXT NOT NULL, prev_hash TEXT NOT NULL, entry_hash TEXT NOT NULL);
CREATE TABLE decision_batch (batch_id TEXT PRIMARY KEY, first_seq INTEGER NOT NULL, last_seq INTEGER NOT NULL);
CREATE TABLE batch_outcome (
    batch_id TEXT PRIMARY KEY REFERENCES decision_batch (batch_id),
    outcome TEXT NOT NULL CHECK (outcome IN ('done', 'abandoned')), time_ms INTEGER NOT NULL);
CREATE TRIGGER decision_no_update BEFORE UPDATE ON decision
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be changed'); END;
CREATE TRIGGER decision_no_delete BEFORE DELETE ON decision
BEGIN SELECT RAISE(ABORT, 'decision log entries cannot be removed'); END;
CREATE TRIGGER decision_batch_no_update BEFORE UPDATE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be changed'); END;
CREATE TRIGGER decision_batch_no_delete BEFORE DELETE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be removed'); END;
CREATE TRIGGER batch_outcome_no_update BEFORE UPDATE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be changed'); END;
CREATE TRIGGER batch_outcome_no_delete BEFORE DELETE ON batch_outcome
BEGIN SELECT RAISE(ABORT, 'decision outcomes cannot be removed'); END;
PRAGMA user_version = 1;
)sql";

std::string sqlText(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Writes entries as the first format's append did: every field in each
// entry, chained by hex digits.
class Format1Writer {
public:
    explicit Format1Writer(testing::RawConnection& raw) : raw_(raw) {}

    void batch(const std::string& batchId, const std::string& action, const std::string& reason,
               const std::vector<std::pair<std::string, std::string>>& idsAndQueries) {
        const std::int64_t first = seq_ + 1;
        for (const auto& [id, query] : idsAndQueries) {
            ++seq_;
            const std::int64_t timeMs = 1700000000000 + seq_;
            const std::string queryHash = hasher_.queryHash(query);
            const std::string hash = hasher_.entryHash(prev_, {seq_, timeMs, "deniz", "review-host", action, batchId,
                                                               kFile, "integer", id, queryHash, reason, "0.9.0"});
            raw_.run("INSERT INTO decision VALUES (" + std::to_string(seq_) + ", " + std::to_string(timeMs) +
                     ", 'deniz', 'review-host', " + sqlText(action) + ", " + sqlText(batchId) + ", " + sqlText(kFile) +
                     ", 'integer', CAST(" + sqlText(id) + " AS BLOB), " + sqlText(query) + ", " + sqlText(queryHash) +
                     ", " + sqlText(reason) + ", '0.9.0', " + sqlText(prev_) + ", " + sqlText(hash) + ")");
            prev_ = hash;
        }
        raw_.run("INSERT INTO decision_batch VALUES (" + sqlText(batchId) + ", " + std::to_string(first) + ", " +
                 std::to_string(seq_) + ")");
    }

    const std::string& lastHash() const { return prev_; }

private:
    testing::RawConnection& raw_;
    decisions::ChainHasher hasher_;
    std::int64_t seq_ = 0;
    std::string prev_{decisions::kGenesisHash};
};

// Three entries: two approvals of one batch, done; a rejection whose
// batch has no outcome yet. Answers the last hash.
std::string writeFormat1Log(const std::string& file) {
    testing::RawConnection raw(file);
    raw.run(kFormat1Tables);
    Format1Writer writer(raw);
    writer.batch("batch-a", "approve-all", "", {{"1", "DELETE FROM a"}, {"2", "DELETE FROM b"}});
    writer.batch("batch-b", "reject", "riskli", {{"3", "DROP TABLE c"}});
    raw.run("INSERT INTO batch_outcome VALUES ('batch-a', 'done', 1700000000100)");
    return writer.lastHash();
}

constexpr const char* kEveryEntry =
    "SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, hex(row_id), query, "
    "query_sha256, reason, app_version, prev_hash, entry_hash FROM decision ORDER BY seq";

TEST(Format1Log, OpensWithItsEntriesAsWrittenAndTheChainGoesOn) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    const std::string format1Hash = writeFormat1Log(file);
    const Rows written = testing::RawConnection(file).rows(kEveryEntry);

    DecisionLog log(file);
    testing::RawConnection raw(file);
    EXPECT_EQ(raw.rows("PRAGMA user_version"), (Rows{{std::to_string(decisions::kSchemaVersion)}}));
    EXPECT_EQ(raw.rows(kEveryEntry), written);
    EXPECT_EQ(log.latestHash(), format1Hash);
    EXPECT_EQ(decisions::verify(log).count, 3);

    // The open rejection is settled like any batch; the done one is not open.
    const std::vector<decisions::OpenEntry> open = decisions::openEntriesOf(log, kFile);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].batchId, "batch-b");
    EXPECT_EQ(open[0].action, Action::Reject);
    EXPECT_EQ(open[0].id, (decisions::RowId{decisions::IdClass::Integer, "3"}));
    EXPECT_EQ(log.batchesWithoutOutcome(), (std::vector<std::string>{"batch-b"}));
    log.recordOutcome("batch-b", decisions::Outcome::Done);

    const auto next = log.append(testing::headerOf(Action::Approve, "", kFile),
                                 std::vector<decisions::DecidedRow>{testing::integerRow(1, "DELETE FROM a2")});
    EXPECT_EQ(next.firstSeq, 4);
    EXPECT_EQ(raw.rows("SELECT prev_hash FROM decision WHERE seq = 4"), (Rows{{format1Hash}}));
    const decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, Fault::None);
    EXPECT_EQ(verification.count, 4);
    EXPECT_EQ(log.entryCount(), 4);

    // The approvals of both forms, oldest first: row 1's latest is entry 4.
    bool abandoned = false;
    std::vector<std::pair<std::int64_t, std::string>> approvals;
    decisions::readApprovalsSince(log, kFile, {}, abandoned, [&](const decisions::ApprovalEntry& entry) {
        approvals.emplace_back(entry.seq, std::string(entry.query));
    });
    EXPECT_EQ(approvals, (std::vector<std::pair<std::int64_t, std::string>>{
                             {1, "DELETE FROM a"}, {2, "DELETE FROM b"}, {4, "DELETE FROM a2"}}));

    // Its entries stay append-only under their new name.
    EXPECT_EQ(raw.tryRun("UPDATE decision_v1 SET reason = 'x' WHERE seq = 1"), SQLITE_CONSTRAINT);
    EXPECT_EQ(raw.tryRun("DELETE FROM decision_v1"), SQLITE_CONSTRAINT);
}

struct Format1Tampering {
    std::string name;
    std::string sql;
    Fault fault;
    std::int64_t firstBadSeq;
    friend void PrintTo(const Format1Tampering& c, std::ostream* out) { *out << c.name; }
};

class Format1Tampered : public ::testing::TestWithParam<Format1Tampering> {};

// Changed after the move, and after an entry of the new form followed.
TEST_P(Format1Tampered, IsFoundAtTheFirstBadEntry) {
    const Format1Tampering& c = GetParam();
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    writeFormat1Log(file);
    {
        DecisionLog log(file);
        log.append(testing::headerOf(Action::Approve, "", kFile), testing::numberedRows(9, 1));
        ASSERT_TRUE(decisions::verify(log).whole());
    }
    {
        testing::RawConnection raw(file);
        raw.run("DROP TRIGGER decision_no_update; DROP TRIGGER decision_no_delete");
        raw.run(c.sql);
    }
    DecisionLog log(file);
    const decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, c.fault);
    EXPECT_EQ(verification.firstBadSeq, c.firstBadSeq);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Format1Tampered,
    ::testing::Values(Format1Tampering{"ReasonChanged", "UPDATE decision_v1 SET reason = 'fine' WHERE seq = 2",
                                       Fault::EntryChanged, 2},
                      Format1Tampering{"QueryChanged", "UPDATE decision_v1 SET query = 'SELECT 1' WHERE seq = 1",
                                       Fault::QueryChanged, 1},
                      Format1Tampering{"EntryRemoved", "DELETE FROM decision_v1 WHERE seq = 2", Fault::SequenceGap, 3},
                      Format1Tampering{
                          "PrevHashChanged",
                          "UPDATE decision_v1 SET prev_hash = replace(prev_hash, substr(prev_hash, 1, 1), 'x') "
                          "WHERE seq = 3",
                          Fault::ChainBroken, 3},
                      Format1Tampering{"LastHashChanged",
                                       "UPDATE decision_v1 SET entry_hash = '" + std::string(decisions::kGenesisHash) +
                                           "' WHERE seq = 3",
                                       Fault::EntryChanged, 3}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
