// A log written by the fourth file format, before a decision could keep the
// preview it was made with: the program moves it to the current format when
// it opens it, every entry as written, and the chain goes on through a
// batch that holds a preview, which its hash covers and the history reads
// back.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "decisions/decision_log.hpp"
#include "decisions/history.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecisionLog;
using testing::headerOf;
using testing::integerRow;
using testing::RawConnection;
using Rows = std::vector<std::vector<testing::Cell>>;

// Turns a log of the current format that holds no preview into the shape
// the fourth format wrote: no table of previews, the view without their
// columns, version 4.
constexpr const char* kBackToFormat4 = R"sql(
DROP TABLE batch_effect;
DROP VIEW decision;
CREATE VIEW decision AS
SELECT seq, time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, query, query_sha256,
       reason, app_version, prev_hash, entry_hash, CAST(NULL AS INTEGER) AS undoes
FROM decision_v1
UNION ALL
SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, e.row_id,
       e.query, CAST(lower(hex(e.query_sha256)) AS TEXT), b.reason, b.app_version,
       CAST(coalesce((SELECT lower(hex(p.entry_hash)) FROM decision_entry p WHERE p.seq = e.seq - 1),
                     (SELECT p.entry_hash FROM decision_v1 p WHERE p.seq = e.seq - 1),
                     CASE WHEN e.seq = 1 THEN '0000000000000000000000000000000000000000000000000000000000000000'
                          ELSE '' END) AS TEXT),
       CAST(lower(hex(e.entry_hash)) AS TEXT), b.undoes
FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no;
PRAGMA user_version = 4;
)sql";

class Format4Log : public ::testing::Test {
protected:
    void SetUp() override {
        {
            DecisionLog log(path);
            log.append(headerOf(Action::Reject, "yanlış tablo"), std::vector{integerRow(7, "DROP TABLE users")});
            log.append(headerOf(Action::ApproveAll), testing::numberedRows(1, 3));
        }
        RawConnection(path).run(kBackToFormat4);
    }

    Rows entries() { return RawConnection(path).rows("SELECT * FROM decision ORDER BY seq"); }

    testing::TempDir dir;
    const std::string path = dir.file("decisions.sqlite");
};

TEST_F(Format4Log, IsMovedToTheCurrentFormatWithEveryEntryAsWrittenAndTakesAPreviewWithADecision) {
    const Rows before = entries();
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(RawConnection(path).rows("PRAGMA user_version"), (Rows{{"4"}}));

    DecisionLog log(path);
    EXPECT_EQ(RawConnection(path).rows("PRAGMA user_version"), (Rows{{std::to_string(decisions::kSchemaVersion)}}));
    // Every entry as written, now with the preview's four columns, empty.
    Rows withoutPreview = before;
    for (auto& row : withoutPreview) row.resize(row.size() + 4, std::nullopt);
    EXPECT_EQ(entries(), withoutPreview);
    EXPECT_TRUE(decisions::verify(log).whole());

    decisions::BatchHeader previewed = headerOf(Action::Approve, "10 satır, beklenen");
    previewed.effect = testing::sampleEffect(R"({"statements":[{"outcome":"ran","kind":"delete"}]})");
    log.append(previewed, std::vector{integerRow(9, "DELETE FROM t WHERE id <= 10")});
    EXPECT_EQ(RawConnection(path).rows("SELECT seq, effect_target, effect_target_data_version, "
                                       "effect_target_modified_ns, effect FROM decision WHERE seq = 5"),
              (Rows{{"5", "/srv/data/orders.db", "7", "1767225600123456789",
                     R"({"statements":[{"outcome":"ran","kind":"delete"}]})"}}));
    const decisions::Verification whole = decisions::verify(log);
    EXPECT_TRUE(whole.whole());
    EXPECT_EQ(whole.count, 5);

    // The history reads the preview back with its entry, and none with the others.
    const std::vector<std::int64_t> seqs{5, 4};
    const std::vector<decisions::StoredEntry> read = decisions::entriesOf(log, seqs);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].effect, previewed.effect);
    EXPECT_EQ(read[1].effect, std::nullopt);
}

TEST_F(Format4Log, RefusesAPreviewThatIsChangedOrRemovedOnceWritten) {
    DecisionLog log(path);
    decisions::BatchHeader previewed = headerOf(Action::Approve);
    previewed.effect = testing::sampleEffect();
    log.append(previewed, std::vector{integerRow(9, "DELETE FROM t")});
    RawConnection raw(path);
    EXPECT_EQ(raw.tryRun("UPDATE batch_effect SET facts = '{}'"), SQLITE_CONSTRAINT);
    EXPECT_EQ(raw.tryRun("DELETE FROM batch_effect"), SQLITE_CONSTRAINT);
    // A preview needs every one of its fields.
    EXPECT_EQ(raw.tryRun("INSERT INTO batch_effect (batch_no, target_path, target_data_version, target_modified_ns) "
                         "SELECT batch_no, '/t.db', 1, 1 FROM decision_batch WHERE first_seq = 1"),
              SQLITE_CONSTRAINT);
    EXPECT_TRUE(decisions::verify(log).whole());
}

}  // namespace
}  // namespace velmarin
