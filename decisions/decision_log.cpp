#include "decisions/decision_log.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <glib.h>
#include <sqlite3.h>

#include "decisions/chain.hpp"
#include "entry_inserter.hpp"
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
        return std::make_unique<sqlite::Connection>(path, busyTimeout);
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

std::string_view outcomeWord(Outcome outcome) {
    return outcome == Outcome::Done ? "done" : "abandoned";
}

}  // namespace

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
            ChainEnd end = chainEnd(connection);
            const std::int64_t timeMs = std::max(nowMs(), end.timeMs);
            EntryInserter inserter(connection, header, batch.batchId, timeMs, std::move(end.hash));
            batch.firstSeq = end.seq + 1;
            std::int64_t seq = end.seq;
            for (const DecidedRow& row : rows) inserter.insert(++seq, row);
            sqlite::Statement recordBatch(
                connection, "INSERT INTO decision_batch (batch_id, first_seq, last_seq) VALUES (?, ?, ?)");
            recordBatch.bindText(1, batch.batchId);
            recordBatch.bindInteger(2, batch.firstSeq);
            recordBatch.bindInteger(3, seq);
            recordBatch.step();
            connection.execute("COMMIT");
            batch.lastSeq = seq;
            batch.lastHash = inserter.lastHash();
            return batch;
        });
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
        return word.view() == outcomeWord(Outcome::Done) ? Outcome::Done : Outcome::Abandoned;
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
        sqlite::Statement statement(connection, "SELECT count(*) FROM decision");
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
