#include "tampering_cases.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "decisions/chain.hpp"
#include "sample_batches.hpp"

namespace velmarin::testing {
namespace {

using decisions::Action;
using decisions::Fault;

// Rewrites entry seq as a forger who knows the chain would: its hash made
// to fit its fields again.
void rehash(RawConnection& raw, std::int64_t seq) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw.handle(),
                       "SELECT time_ms, user_name, host_name, action, batch_id, file_path, row_id_class, row_id, "
                       "query_sha256, reason, app_version, prev_hash FROM decision WHERE seq = ?",
                       -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, seq);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    auto text = [&](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_blob(statement, column)),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    };
    const std::string user = text(1), host = text(2), action = text(3), batch = text(4), path = text(5),
                      idClass = text(6), id = text(7), queryHash = text(8), reason = text(9), version = text(10),
                      prev = text(11);
    decisions::ChainHasher hasher;
    const std::string hash = hasher.entryHash(prev, {seq, sqlite3_column_int64(statement, 0), user, host, action, batch,
                                                     path, idClass, id, queryHash, reason, version});
    sqlite3_finalize(statement);
    raw.run("UPDATE decision SET entry_hash = '" + hash + "' WHERE seq = " + std::to_string(seq));
}

auto runs(const std::string& sql) {
    return [sql](RawConnection& raw) { raw.run(sql); };
}

}  // namespace

void writeSampleLog(decisions::DecisionLog& log) {
    log.append(headerOf(Action::Approve, "ok"), numberedRows(1, 2));
    log.append(headerOf(Action::ApproveAll), numberedRows(3, 4));
    log.append(headerOf(Action::Reject, "riskli"), numberedRows(7, 1));
}

std::vector<TamperCase> tamperCases() {
    return {
        TamperCase{"ReasonChanged", runs("UPDATE decision SET reason = 'fine' WHERE seq = 3"), Fault::EntryChanged, 3},
        TamperCase{"ActionChanged", runs("UPDATE decision SET action = 'approve' WHERE seq = 7"), Fault::EntryChanged,
                   7},
        TamperCase{"RowIdChanged", runs("UPDATE decision SET row_id = X'35' WHERE seq = 4"), Fault::EntryChanged, 4},
        TamperCase{"TimeChanged", runs("UPDATE decision SET time_ms = time_ms + 1 WHERE seq = 1"), Fault::EntryChanged,
                   1},
        TamperCase{"QueryChanged", runs("UPDATE decision SET query = 'SELECT 1' WHERE seq = 5"), Fault::QueryChanged,
                   5},
        TamperCase{"QueryAndItsDigestChanged",
                   [](RawConnection& raw) {
                       decisions::Sha256 sha;
                       raw.run("UPDATE decision SET query = 'SELECT 1', query_sha256 = '" + sha.hexOf("SELECT 1") +
                               "' WHERE seq = 5");
                   },
                   Fault::EntryChanged, 5},
        TamperCase{"EntryRemoved", runs("DELETE FROM decision WHERE seq = 4"), Fault::SequenceGap, 5},
        TamperCase{"FirstEntryRemoved", runs("DELETE FROM decision WHERE seq = 1"), Fault::SequenceGap, 2},
        TamperCase{"EntryRemovedAndTheRestRenumbered",
                   runs("DELETE FROM decision WHERE seq = 4; UPDATE decision SET seq = seq - 1 WHERE seq > 4"),
                   Fault::ChainBroken, 4},
        TamperCase{"TwoEntriesSwapped",
                   runs("UPDATE decision SET seq = 100 WHERE seq = 2; UPDATE decision SET seq = 2 WHERE seq = 3; "
                        "UPDATE decision SET seq = 3 WHERE seq = 100"),
                   Fault::ChainBroken, 2},
        TamperCase{"EntryCopiedToTheEnd",
                   runs("INSERT INTO decision SELECT 8, time_ms, user_name, host_name, action, batch_id, file_path, "
                        "row_id_class, row_id, query, query_sha256, reason, app_version, prev_hash, entry_hash "
                        "FROM decision WHERE seq = 3"),
                   Fault::ChainBroken, 8},
        TamperCase{"TimeMovedBackAndRehashed",
                   [](RawConnection& raw) {
                       raw.run("UPDATE decision SET time_ms = 1000 WHERE seq = 7");
                       rehash(raw, 7);
                   },
                   Fault::TimeBackwards, 7},
        TamperCase{"TimeUnreadable", runs("UPDATE decision SET time_ms = 'soon' WHERE seq = 6"), Fault::Unreadable, 6}};
}

void tamperWith(const std::string& file, const TamperCase& c) {
    RawConnection raw(file);
    raw.run("DROP TRIGGER decision_no_update; DROP TRIGGER decision_no_delete");
    c.tamper(raw);
}

}  // namespace velmarin::testing
