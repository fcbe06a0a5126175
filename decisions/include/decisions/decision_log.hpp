#pragma once
// The reviewer's decision log: one SQLite file, written only by this
// program, holding one entry for every decided row of every reviewed file.
// Entries are only ever added; triggers in the file refuse any change or
// removal. Each entry is chained to the one before by its hash (see
// chain.hpp).
//
// A decision is written in two steps. The entries of an action are appended
// first, before the reviewed file is changed; once that change is committed
// or abandoned, recordOutcome adds the batch's outcome. A batch without an
// outcome is an action whose fate is still open, for the program to settle
// against the reviewed file on its next start. The outcome is a row of its
// own table rather than a state column of the entry, so that no entry is
// ever updated and the chain covers fields that never change.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decisions/entry.hpp"
#include "decisions/log_error.hpp"

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

// The schema version this program writes (PRAGMA user_version).
inline constexpr std::int64_t kSchemaVersion = 5;

// The decision log's mark in its file's header (PRAGMA application_id),
// "VLMR", set from version kFirstMarkedVersion on: earlier logs have 0.
inline constexpr std::int64_t kApplicationId = 0x564C4D52;
inline constexpr std::int64_t kFirstMarkedVersion = 4;

// $XDG_DATA_HOME/velmarin/decisions.sqlite (by default under
// ~/.local/share), creating the velmarin folder when missing. Throws
// LogError (CannotOpen) when the folder cannot be made.
std::string defaultLogPath();

// What became of a batch's decision. Unknown: settled when the reviewed
// file no longer held the batch's rows, so that it could not tell whether
// the decision had been made.
enum class Outcome { Done, Abandoned, Unknown };

// The word stored for an outcome: "done", "abandoned", "unknown".
std::string_view outcomeWord(Outcome outcome);

// What an append wrote.
struct AppendedBatch {
    std::string batchId;
    std::int64_t firstSeq = 0;
    std::int64_t lastSeq = 0;
    std::string lastHash;
};

// One thread at a time may use a DecisionLog (DecisionJournal lends its
// log under a lock of its own): its connection takes no lock of SQLite's,
// which would cost a dozen lock pairs per entry of a bulk action.
class DecisionLog {
public:
    // Opens the log at path, creating the file and its tables when missing,
    // in WAL mode with synchronous=FULL; a lock held by another process is
    // waited for up to busyTimeout. Throws LogError when the file cannot be
    // opened or written, is not a database, is damaged, belongs to another
    // program or was written by a newer version.
    explicit DecisionLog(const std::string& path,
                         std::chrono::milliseconds busyTimeout = std::chrono::milliseconds{5000});
    ~DecisionLog();
    DecisionLog(const DecisionLog&) = delete;
    DecisionLog& operator=(const DecisionLog&) = delete;

    const std::string& path() const noexcept { return path_; }

    // Appends one entry per row, in order, in one transaction, all with the
    // header's fields, a new batch id and one time: now, or the last
    // entry's time if the clock has gone back since, so that times never run
    // backwards. An empty rows writes nothing and answers a batch with no
    // entries. Throws LogError; nothing is written then.
    AppendedBatch append(const BatchHeader& header, std::span<const DecidedRow> rows);

    // Records what became of a batch's decision. A batch has at most one
    // outcome: a second one throws LogError, as does an unknown batch id.
    void recordOutcome(const std::string& batchId, Outcome outcome);
    // The outcome of batchId, or nullopt while it has none.
    std::optional<Outcome> outcomeOf(const std::string& batchId);
    // The batch ids that have entries and no outcome, oldest first.
    std::vector<std::string> batchesWithoutOutcome();

    // The number of entries, and the last entry's hash (kGenesisHash when
    // there is none).
    std::int64_t entryCount();
    std::string latestHash();

    // The random id made when the log was made, which its checkpoints name.
    const std::string& logId() const noexcept { return logId_; }

    // The connection, for verification and export in this library.
    sqlite::Connection& connection() { return *connection_; }

private:
    std::string path_;
    std::unique_ptr<sqlite::Connection> connection_;
    std::string logId_;
};

}  // namespace velmarin::decisions
