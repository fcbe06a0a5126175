#include "tampering_cases.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "decisions/chain.hpp"
#include "sample_batches.hpp"

namespace velmarin::testing {
namespace {

using decisions::Action;
using decisions::Fault;

std::string textOf(sqlite3_stmt* statement, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_blob(statement, column)),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

void rehash(RawConnection& raw, std::int64_t seq) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw.handle(),
                       "SELECT b.batch_id, b.first_seq, b.last_seq, b.time_ms, b.user_name, b.host_name, b.action, "
                       "b.file_path, b.reason, b.app_version, e.row_id, e.query_sha256, p.entry_hash "
                       "FROM decision_entry e JOIN decision_batch b ON b.batch_no = e.batch_no "
                       "JOIN decision_entry p ON p.seq = e.seq - 1 WHERE e.seq = ?",
                       -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, seq);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::string batchId = textOf(statement, 0), user = textOf(statement, 4), host = textOf(statement, 5),
                      action = textOf(statement, 6), path = textOf(statement, 7), reason = textOf(statement, 8),
                      version = textOf(statement, 9), id = textOf(statement, 10);
    decisions::EntryDigester digester;
    decisions::EntryFields fields;
    fields.seq = seq;
    fields.batchDigest =
        digester.batchDigest({batchId, sqlite3_column_int64(statement, 1), sqlite3_column_int64(statement, 2),
                              sqlite3_column_int64(statement, 3), user, host, action, path, reason, version});
    fields.idClass = decisions::IdClass::Integer;
    fields.idBytes = id;
    fields.querySha256 = *decisions::digestOfBytes(textOf(statement, 11));
    decisions::Digest hash{};
    digester.entryHash(*decisions::digestOfBytes(textOf(statement, 12)), fields, hash);
    sqlite3_finalize(statement);
    raw.run("UPDATE decision_entry SET entry_hash = X'" + decisions::hexOfDigest(hash) +
            "' WHERE seq = " + std::to_string(seq));
}

namespace {

auto runs(const std::string& sql) {
    return [sql](RawConnection& raw) { raw.run(sql); };
}

// The batch_no of the batch whose first entry is seq, in SQL.
std::string batchStartingAt(std::int64_t seq) {
    return "(SELECT batch_no FROM decision_batch WHERE first_seq = " + std::to_string(seq) + ")";
}

}  // namespace

void writeSampleLog(decisions::DecisionLog& log) {
    log.append(headerOf(Action::Approve, "ok"), numberedRows(1, 2));
    decisions::BatchHeader previewed = headerOf(Action::ApproveAll);
    previewed.effect = sampleEffect();
    log.append(previewed, numberedRows(3, 4));
    log.append(headerOf(Action::Reject, "riskli"), numberedRows(7, 1));
}

std::vector<TamperCase> tamperCases() {
    return {
        // The fields a batch's entries share, held once in its row.
        TamperCase{"ReasonChanged", runs("UPDATE decision_batch SET reason = 'fine' WHERE first_seq = 3"),
                   Fault::EntryChanged, 3},
        TamperCase{"ActionChanged", runs("UPDATE decision_batch SET action = 'approve' WHERE first_seq = 7"),
                   Fault::EntryChanged, 7},
        TamperCase{"FilePathChanged", runs("UPDATE decision_batch SET file_path = '/srv/other.db' WHERE first_seq = 1"),
                   Fault::EntryChanged, 1},
        TamperCase{"ReviewerChanged", runs("UPDATE decision_batch SET user_name = 'ali' WHERE first_seq = 3"),
                   Fault::EntryChanged, 3},
        TamperCase{"TimeChanged", runs("UPDATE decision_batch SET time_ms = time_ms + 1 WHERE first_seq = 1"),
                   Fault::EntryChanged, 1},
        TamperCase{"BatchShortened", runs("UPDATE decision_batch SET last_seq = 5 WHERE first_seq = 3"),
                   Fault::EntryChanged, 3},
        TamperCase{"BatchRemoved", runs("DELETE FROM decision_batch WHERE first_seq = 7"), Fault::Unreadable, 7},
        // The preview a batch was decided with, held in a row of its own.
        TamperCase{"EffectFactsChanged", runs("UPDATE batch_effect SET facts = '{\"totals\":[]}'"), Fault::EntryChanged,
                   3},
        TamperCase{"EffectTargetChanged", runs("UPDATE batch_effect SET target_path = '/srv/data/other.db'"),
                   Fault::EntryChanged, 3},
        TamperCase{"EffectTargetStateChanged",
                   runs("UPDATE batch_effect SET target_modified_ns = target_modified_ns + 1"), Fault::EntryChanged, 3},
        TamperCase{"EffectRemoved", runs("DELETE FROM batch_effect"), Fault::EntryChanged, 3},
        TamperCase{"EffectGivenToABatchWithout",
                   runs("INSERT INTO batch_effect SELECT " + batchStartingAt(7) +
                        ", target_path, target_data_version, target_modified_ns, facts FROM batch_effect"),
                   Fault::EntryChanged, 7},
        TamperCase{"EffectUnreadable", runs("UPDATE batch_effect SET target_modified_ns = 'later'"), Fault::Unreadable,
                   3},
        TamperCase{"EntryMovedToAnotherBatch",
                   runs("UPDATE decision_entry SET batch_no = " + batchStartingAt(1) + " WHERE seq = 4"),
                   Fault::EntryChanged, 4},
        // The fields of each entry.
        TamperCase{"RowIdChanged", runs("UPDATE decision_entry SET row_id = X'35' WHERE seq = 4"), Fault::EntryChanged,
                   4},
        TamperCase{"RowIdClassChanged", runs("UPDATE decision_entry SET row_id_class = 'text' WHERE seq = 2"),
                   Fault::EntryChanged, 2},
        TamperCase{"QueryChanged", runs("UPDATE decision_entry SET query = 'SELECT 1' WHERE seq = 5"),
                   Fault::QueryChanged, 5},
        TamperCase{"QueryAndItsDigestChanged",
                   [](RawConnection& raw) {
                       decisions::Sha256 sha;
                       raw.run("UPDATE decision_entry SET query = 'SELECT 1', query_sha256 = X'" +
                               sha.hexOf("SELECT 1") + "' WHERE seq = 5");
                   },
                   Fault::EntryChanged, 5},
        TamperCase{"HashReplaced", runs("UPDATE decision_entry SET entry_hash = zeroblob(32) WHERE seq = 6"),
                   Fault::EntryChanged, 6},
        // The order of the entries.
        TamperCase{"EntryRemoved", runs("DELETE FROM decision_entry WHERE seq = 4"), Fault::SequenceGap, 5},
        TamperCase{"FirstEntryRemoved", runs("DELETE FROM decision_entry WHERE seq = 1"), Fault::SequenceGap, 2},
        TamperCase{
            "EntryRemovedAndTheRestRenumbered",
            runs("DELETE FROM decision_entry WHERE seq = 4; UPDATE decision_entry SET seq = seq - 1 WHERE seq > 4"),
            Fault::EntryChanged, 4},
        TamperCase{"TwoEntriesSwapped",
                   runs("UPDATE decision_entry SET seq = 100 WHERE seq = 2; UPDATE decision_entry SET seq = 2 WHERE "
                        "seq = 3; UPDATE decision_entry SET seq = 3 WHERE seq = 100"),
                   Fault::EntryChanged, 2},
        // Entries a batch declares, gone with the chain still whole.
        TamperCase{"LastEntriesOfABatchRemoved", runs("DELETE FROM decision_entry WHERE seq IN (5, 6)"),
                   Fault::BatchIncomplete, 5},
        TamperCase{"LastEntryOfTheLogRemoved", runs("DELETE FROM decision_entry WHERE seq = 7"), Fault::BatchIncomplete,
                   7},
        TamperCase{"EntryCopiedToTheEnd",
                   runs("INSERT INTO decision_entry SELECT 8, batch_no, row_id_class, row_id, query, query_sha256, "
                        "entry_hash FROM decision_entry WHERE seq = 3"),
                   Fault::EntryChanged, 8},
        TamperCase{"TimeMovedBackAndRehashed",
                   [](RawConnection& raw) {
                       raw.run("UPDATE decision_batch SET time_ms = 1000 WHERE first_seq = 7");
                       rehash(raw, 7);
                   },
                   Fault::TimeBackwards, 7},
        TamperCase{"TimeUnreadable", runs("UPDATE decision_batch SET time_ms = 'soon' WHERE first_seq = 3"),
                   Fault::Unreadable, 3}};
}

void tamperWith(const std::string& file, const TamperCase& c) {
    RawConnection raw(file);
    raw.run(
        "DROP TRIGGER decision_entry_no_update; DROP TRIGGER decision_entry_no_delete; "
        "DROP TRIGGER decision_batch_no_update; DROP TRIGGER decision_batch_no_delete; "
        "DROP TRIGGER batch_effect_no_update; DROP TRIGGER batch_effect_no_delete");
    c.tamper(raw);
}

}  // namespace velmarin::testing
