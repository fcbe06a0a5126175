#include "decisions/decision_log.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <glib.h>
#include <sqlite3.h>

#include "decisions/chain.hpp"
#include "entry_inserter.hpp"
#include "file_check.hpp"
#include "schema.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

std::int64_t nowMs() {
    return g_get_real_time() / 1000;
}

std::unique_ptr<sqlite::Connection> openConnection(const std::string& path, std::chrono::milliseconds busyTimeout) {
    try {
        return std::make_unique<sqlite::Connection>(path, busyTimeout, sqlite::Threading::OneThreadAtATime);
    } catch (const sqlite::Error& error) {
        throw LogError(LogFailure::CannotOpen, error.what());
    }
}

// The mode the file is in after asking for WAL: "wal", or the one it kept.
std::string switchToWal(sqlite::Connection& connection) {
    sqlite::Statement statement(connection, "PRAGMA journal_mode = WAL");
    sqlite::ColumnText mode;
    if (statement.step()) statement.scan(mode);
    return std::string(mode.view());
}

// The last entry's seq, time and hash: where the next entry continues.
struct ChainEnd {
    std::int64_t seq = 0;
    std::int64_t timeMs = 0;
    std::string hash{kGenesisHash};
};

// Read from the view of every entry, which shows each hash in hex digits.
ChainEnd chainEnd(sqlite::Connection& connection) {
    sqlite::Statement statement(connection, "SELECT seq, time_ms, entry_hash FROM decision ORDER BY seq DESC LIMIT 1");
    ChainEnd end;
    if (statement.step()) {
        sqlite::ColumnText hash;
        statement.scan(end.seq, end.timeMs, hash);
        end.hash = hash.view();
    }
    return end;
}

// The batch's row, with the fields its entries share; answers its number.
std::int64_t insertBatch(sqlite::Connection& connection, const BatchFields& batch) {
    sqlite::Statement statement(connection,
                                "INSERT INTO decision_batch (batch_id, first_seq, last_seq, time_ms, user_name, "
                                "host_name, action, file_path, reason, app_version, undoes) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    statement.bindText(1, batch.batchId);
    statement.bindInteger(2, batch.firstSeq);
    statement.bindInteger(3, batch.lastSeq);
    statement.bindInteger(4, batch.timeMs);
    statement.bindText(5, batch.user);
    statement.bindText(6, batch.host);
    statement.bindText(7, batch.action);
    statement.bindText(8, batch.filePath);
    statement.bindText(9, batch.reason);
    statement.bindText(10, batch.appVersion);
    // NULL for every batch but an undo's.
    if (batch.action == actionWord(Action::Undo)) statement.bindInteger(11, batch.undoes);
    statement.step();
    return sqlite3_last_insert_rowid(connection.handle());
}

// The preview the batch numbered batchNo was decided with.
void insertEffect(sqlite::Connection& connection, std::int64_t batchNo, const ShownEffect& effect) {
    sqlite::Statement statement(connection,
                                "INSERT INTO batch_effect (batch_no, target_path, target_data_version, "
                                "target_modified_ns, facts) VALUES (?1, ?2, ?3, ?4, ?5)");
    statement.bindInteger(1, batchNo);
    statement.bindText(2, effect.targetPath);
    statement.bindInteger(3, effect.targetDataVersion);
    statement.bindInteger(4, effect.targetModifiedNs);
    statement.bindText(5, effect.facts);
    statement.step();
}

}  // namespace

std::string_view outcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done:
            return "done";
        case Outcome::Abandoned:
            return "abandoned";
        case Outcome::Unknown:
            return "unknown";
    }
    return "unknown";
}

std::string defaultLogPath() {
    std::filesystem::path folder = std::filesystem::path(g_get_user_data_dir()) / "velmarin";
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        throw LogError(LogFailure::CannotOpen,
                       "cannot create the folder " + folder.string() + ": " + g_strerror(errno));
    return (folder / "decisions.sqlite").string();
}

DecisionLog::DecisionLog(const std::string& path, std::chrono::milliseconds busyTimeout)
    : path_(path), connection_(openConnection(path, busyTimeout)) {
    sqlite::Connection& connection = *connection_;
    asLogErrors(connection, [&] {
        // SQLite opens a file it may not write read-only without a word.
        if (sqlite3_db_readonly(connection.handle(), "main") == 1)
            throw LogError(LogFailure::ReadOnly, "the file " + path + " cannot be written");
        // Before anything is written, since switching to WAL rewrites the
        // header. A file that is not a database fails here.
        refuseOtherFiles(connection);
        // A damaged page found now refuses the log, rather than each
        // outcome failing later on it while the decisions go through.
        if (std::optional<std::string> damage = damageOf(connection, FileCheck::Quick))
            throw LogError(LogFailure::Damaged, "the file " + path + " is damaged: " + *damage);
        // A new log's pages, set before anything is written: a bulk action
        // of a million rows writes half a gigabyte, and larger pages are
        // fewer writes and less of SQLite's work per row. A file that has
        // pages keeps their size.
        connection.execute("PRAGMA page_size = 16384");
        std::string mode = switchToWal(connection);
        if (mode != "wal")
            throw LogError(LogFailure::CannotOpen, "the file " + path + " stays in journal mode " + mode);
        // A decision the reviewer was told is logged survives a power loss.
        connection.execute("PRAGMA synchronous = FULL");
        // Room for a bulk action's pages (32 MB at most, taken as used)
        // before they are spilled into the WAL in the middle of its
        // transaction.
        connection.execute("PRAGMA cache_size = -32768");
        prepareSchema(connection);
        logId_ = logIdOf(connection);
    });
}

DecisionLog::~DecisionLog() = default;

AppendedBatch DecisionLog::append(const BatchHeader& header, std::span<const DecidedRow> rows) {
    sqlite::Connection& connection = *connection_;
    AppendedBatch batch;
    if (rows.empty()) {
        batch.lastHash = latestHash();
        return batch;
    }
    batch.batchId = newBatchId();
    try {
        return asLogErrors(connection, [&] {
            // The end of the chain is read under the write lock, so that two
            // processes appending at once each continue the other's chain.
            connection.execute("BEGIN IMMEDIATE");
            const ChainEnd end = chainEnd(connection);
            const std::optional<Digest> prevHash = digestOfHex(end.hash);
            if (!prevHash)
                throw LogError(LogFailure::Damaged, "the log's last entry, #" + std::to_string(end.seq) +
                                                        ", holds no readable hash to continue from");
            batch.firstSeq = end.seq + 1;
            batch.lastSeq = end.seq + static_cast<std::int64_t>(rows.size());
            const BatchFields fields{batch.batchId,
                                     batch.firstSeq,
                                     batch.lastSeq,
                                     std::max(nowMs(), end.timeMs),
                                     header.reviewer.user,
                                     header.reviewer.host,
                                     actionWord(header.action),
                                     header.filePath,
                                     header.reason,
                                     header.appVersion,
                                     header.undoes,
                                     header.effect ? &*header.effect : nullptr};
            const std::int64_t batchNo = insertBatch(connection, fields);
            if (header.effect) insertEffect(connection, batchNo, *header.effect);
            const Digest last = insertEntries(connection, batchNo, EntryDigester().batchDigest(fields), *prevHash,
                                              batch.firstSeq, rows);
            connection.execute("COMMIT");
            batch.lastHash = hexOfDigest(last);
            return batch;
        });
    } catch (const std::length_error& error) {
        rollbackQuietly(connection);
        throw LogError(LogFailure::Other, error.what());
    } catch (...) {
        rollbackQuietly(connection);
        throw;
    }
}

void DecisionLog::recordOutcome(const std::string& batchId, Outcome outcome) {
    sqlite::Connection& connection = *connection_;
    asLogErrors(connection, [&] {
        sqlite::Statement statement(connection,
                                    "INSERT INTO batch_outcome (batch_id, outcome, time_ms) "
                                    "SELECT batch_id, ?2, ?3 FROM decision_batch WHERE batch_id = ?1");
        statement.bindText(1, batchId);
        statement.bindText(2, outcomeWord(outcome));
        statement.bindInteger(3, nowMs());
        statement.step();
        if (connection.changes() == 0)
            throw LogError(LogFailure::Other, "no decision batch " + batchId + " in the log");
    });
}

std::optional<Outcome> DecisionLog::outcomeOf(const std::string& batchId) {
    sqlite::Connection& connection = *connection_;
    return asLogErrors(connection, [&]() -> std::optional<Outcome> {
        sqlite::Statement statement(connection, "SELECT outcome FROM batch_outcome WHERE batch_id = ?");
        statement.bindText(1, batchId);
        if (!statement.step()) return std::nullopt;
        sqlite::ColumnText word;
        statement.scan(word);
        for (Outcome outcome : {Outcome::Done, Outcome::Abandoned})
            if (word.view() == outcomeWord(outcome)) return outcome;
        return Outcome::Unknown;
    });
}

std::vector<std::string> DecisionLog::batchesWithoutOutcome() {
    sqlite::Connection& connection = *connection_;
    return asLogErrors(connection, [&] {
        sqlite::Statement statement(connection,
                                    "SELECT b.batch_id FROM decision_batch b "
                                    "WHERE NOT EXISTS (SELECT 1 FROM batch_outcome o WHERE o.batch_id = b.batch_id) "
                                    "ORDER BY b.first_seq");
        std::vector<std::string> ids;
        while (statement.step()) {
            sqlite::ColumnText id;
            statement.scan(id);
            ids.emplace_back(id.view());
        }
        return ids;
    });
}

std::int64_t DecisionLog::entryCount() {
    sqlite::Connection& connection = *connection_;
    return asLogErrors(connection, [&] {
        sqlite::Statement statement(
            connection, "SELECT (SELECT count(*) FROM decision_v1) + (SELECT count(*) FROM decision_entry)");
        std::int64_t count = 0;
        if (statement.step()) statement.scan(count);
        return count;
    });
}

std::string DecisionLog::latestHash() {
    sqlite::Connection& connection = *connection_;
    return asLogErrors(connection, [&] { return chainEnd(connection).hash; });
}

}  // namespace velmarin::decisions
