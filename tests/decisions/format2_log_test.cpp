// A log written by the second file format, before a decision could be taken
// back: the program moves it to the current format when it opens it, every
// batch and entry as written, and the chain goes on through a take-back,
// whose link to the entry it takes back its hash covers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecisionLog;
using decisions::Fault;
using testing::headerOf;
using testing::integerRow;
using testing::RawConnection;
using Rows = std::vector<std::vector<testing::Cell>>;

// Turns a log of the current format that holds no take-back nor preview
// into the shape the second format wrote: no identity nor application id,
// no table of previews, its batches' table without undoes, its CHECK of the
// four actions, the view without the columns, version 2.
constexpr const char* kBackToFormat2 = R"sql(
DROP TABLE batch_effect;
DROP TABLE log_identity;
PRAGMA application_id = 0;
DROP VIEW decision;
DROP TRIGGER decision_batch_no_update;
DROP TRIGGER decision_batch_no_delete;
CREATE TABLE batch_v2 (
    batch_no INTEGER PRIMARY KEY, batch_id TEXT NOT NULL UNIQUE, first_seq INTEGER NOT NULL,
    last_seq INTEGER NOT NULL, time_ms INTEGER NOT NULL, user_name TEXT NOT NULL, host_name TEXT NOT NULL,
    action TEXT NOT NULL CHECK (action IN ('approve', 'reject', 'approve-all', 'approve-all-but-high')),
    file_path TEXT NOT NULL, reason TEXT NOT NULL, app_version TEXT NOT NULL);
INSERT INTO batch_v2 SELECT batch_no, batch_id, first_seq, last_seq, time_ms, user_name, host_name, action,
    file_path, reason, app_version FROM decision_batch;
DROP TABLE decision_batch;
ALTER TABLE batch_v2 RENAME TO decision_batch;
CREATE VIEW decision AS
SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, query, query_sha256,
       reason, app_version, prev_hash, entry_hash
FROM decision_v1
UNION ALL
SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, e.row_id,
       e.query, CAST(lower(hex(e.query_sha256)) AS TEXT), b.reason, b.app_version,
       CAST(coalesce((SELECT lower(hex(p.entry_hash)) FROM decision_entry p WHERE p.seq = e.seq - 1),
                     CASE WHEN e.seq = 1 THEN '0000000000000000000000000000000000000000000000000000000000000000'
                          ELSE '' END) AS TEXT),
       CAST(lower(hex(e.entry_hash)) AS TEXT)
FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no;
CREATE TRIGGER decision_batch_no_update BEFORE UPDATE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be changed'); END;
CREATE TRIGGER decision_batch_no_delete BEFORE DELETE ON decision_batch
BEGIN SELECT RAISE(ABORT, 'decision log batches cannot be removed'); END;
PRAGMA user_version = 2;
)sql";

class Format2Log : public ::testing::Test {
protected:
    void SetUp() override {
        {
            DecisionLog log(path);
            log.append(headerOf(Action::Reject, "yanlış tablo"), std::vector{integerRow(7, "DROP TABLE users")});
            log.append(headerOf(Action::ApproveAll), testing::numberedRows(1, 3));
        }
        RawConnection(path).run(kBackToFormat2);
    }

    Rows batches() { return RawConnection(path).rows("SELECT * FROM decision ORDER BY seq"); }

    testing::TempDir dir;
    const std::string path = dir.file("decisions.sqlite");
};

TEST_F(Format2Log, IsMovedToTheCurrentFormatWithEveryEntryAsWrittenAndGoesOnThroughATakeBack) {
    const Rows before = batches();
    ASSERT_EQ(before.size(), 4u);

    DecisionLog log(path);
    EXPECT_EQ(RawConnection(path).rows("PRAGMA user_version"), (Rows{{std::to_string(decisions::kSchemaVersion)}}));
    // Every entry as written, now with the link column and the four of a
    // preview shown, empty for all.
    Rows withLink = before;
    for (auto& row : withLink) row.resize(row.size() + 5, std::nullopt);
    EXPECT_EQ(batches(), withLink);
    EXPECT_TRUE(decisions::verify(log).whole());

    decisions::BatchHeader undo = headerOf(Action::Undo);
    undo.undoes = 1;
    log.append(undo, std::vector{integerRow(7, "DROP TABLE users")});
    EXPECT_EQ(RawConnection(path).rows("SELECT seq, action, undoes FROM decision WHERE seq = 5"),
              (Rows{{"5", "undo", "1"}}));
    const decisions::Verification whole = decisions::verify(log);
    EXPECT_TRUE(whole.whole());
    EXPECT_EQ(whole.count, 5);
}

TEST_F(Format2Log, TakeBacksLinkIsCoveredByItsHashAndRequiredOfAnUndoAlone) {
    DecisionLog log(path);
    decisions::BatchHeader undo = headerOf(Action::Undo);
    undo.undoes = 1;
    log.append(undo, std::vector{integerRow(7, "DROP TABLE users")});

    RawConnection raw(path);
    // The batches' table takes a link only with an undo, and an undo only
    // with a link.
    EXPECT_NE(raw.tryRun("INSERT INTO decision_batch (batch_id, first_seq, last_seq, time_ms, user_name, host_name, "
                         "action, file_path, reason, app_version) VALUES ('x', 9, 9, 0, 'u', 'h', 'undo', '/f', '', "
                         "'1')"),
              0);
    EXPECT_NE(raw.tryRun("INSERT INTO decision_batch (batch_id, first_seq, last_seq, time_ms, user_name, host_name, "
                         "action, file_path, reason, app_version, undoes) VALUES ('y', 9, 9, 0, 'u', 'h', 'reject', "
                         "'/f', '', '1', 1)"),
              0);

    // A forger who moves the link to another decision breaks the chain at
    // the take-back.
    raw.run("DROP TRIGGER decision_batch_no_update; UPDATE decision_batch SET undoes = 2 WHERE action = 'undo';");
    const decisions::Verification moved = decisions::verify(log);
    EXPECT_EQ(moved.fault, Fault::EntryChanged);
    EXPECT_EQ(moved.firstBadSeq, 5);
}

}  // namespace
}  // namespace velmarin
