#pragma once
// What a preview found a query text would do to its target: for each of its
// statements, the rows it deletes, updates and inserts in each table (apart
// from those changed by cascades and triggers), a few sample rows before and
// after, the schema it changes, the rows a query returns, or why it did not
// run. Plain data: the caller words it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmarin::preview {

// A stored value as text: integers as decimal digits, reals as the shortest
// text that reads back the same, text as it is, blobs as upper-case hex
// digits. Long values are cut; cut says so.
struct Value {
    enum class Type : std::uint8_t { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::string text;
    bool cut = false;

    bool operator==(const Value&) const = default;
};

struct RowCounts {
    std::int64_t deleted = 0;
    std::int64_t updated = 0;
    std::int64_t inserted = 0;

    std::int64_t total() const { return deleted + updated + inserted; }
    bool operator==(const RowCounts&) const = default;
};

// One changed row: its values before (none for an inserted row) and after
// (none for a deleted row), and, for an updated row, which columns differ.
struct SampleRow {
    enum class Change : std::uint8_t { Deleted, Updated, Inserted };
    Change change = Change::Deleted;
    bool dependent = false;  // changed by a cascade or a trigger, not by the statement itself
    std::vector<Value> before;
    std::vector<Value> after;
    std::vector<bool> changedColumns;  // one a column; all false unless updated
};

// What one statement did to one table.
struct TableChanges {
    std::string database;  // "main", or "temp" for a temporary table
    std::string table;
    std::int64_t rowsBefore = 0;  // the table's rows before the statement
    RowCounts own;                // by the statement itself
    RowCounts dependent;          // by foreign-key actions and triggers it set off
    std::vector<std::string> columns;
    std::vector<SampleRow> samples;  // the first rows changed, up to the sample limit
};

struct SchemaChange {
    enum class Kind : std::uint8_t { DropTable, DropView, AlterTable, CreateIndex, DropIndex, CreateTable, CreateView };
    Kind kind = Kind::DropTable;
    std::string name;                  // the table, view or index
    std::optional<std::int64_t> rows;  // a dropped table's rows
    bool operator==(const SchemaChange&) const = default;
};

// The rows a statement returns: how many, up to the limit (more says the
// limit was passed), its columns and its first rows.
struct ReturnedRows {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> first;
    std::int64_t count = 0;
    bool more = false;
};

// Why a statement was not run: what the locked-down copy refuses.
enum class Refusal : std::uint8_t {
    NotRefused,
    Attach,  // ATTACH, and VACUUM INTO, which attaches its output
    Detach,
    Vacuum,              // VACUUM, with or without INTO
    Pragma,              // any pragma but the read-only ones the preview itself uses
    LoadExtension,       // load_extension() and functions that reach outside the database
    TransactionControl,  // BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE: the preview owns the transaction
};

struct StatementEffect {
    enum class Outcome : std::uint8_t {
        Ran,      // ran to its end
        Failed,   // SQLite reported an error: error holds its text
        Stopped,  // ran past the time limit and was stopped
        Refused,  // not run: refusal says why, refusedName what it named
        NotRun,   // an earlier statement failed, was stopped or was refused
    };
    // What the statement is, by what it changes first at its top level.
    enum class Kind : std::uint8_t { Other, Delete, Update, Insert };

    std::string sql;
    Outcome outcome = Outcome::NotRun;
    Kind kind = Kind::Other;
    std::string error;
    Refusal refusal = Refusal::NotRefused;
    std::string refusedName;
    std::int64_t changes = 0;  // rows changed by the statement itself
    std::vector<TableChanges> tables;
    std::vector<SchemaChange> schema;
    std::optional<ReturnedRows> rows;
};

// The state of the target a copy was taken of: it is made again when any of
// these differ.
struct TargetState {
    std::int64_t dataVersion = 0;  // PRAGMA data_version on the preview's own reading connection
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;  // since the epoch

    bool operator==(const TargetState&) const = default;
};

// Why no statement could be previewed at all.
struct Unavailable {
    enum class Reason : std::uint8_t {
        CannotOpen,  // the target cannot be opened or read as a database: error says why
        TooLarge,    // the target is larger than a copy may be
    };
    Reason reason = Reason::CannotOpen;
    std::string error;
    std::int64_t size = 0;   // the target's bytes, for TooLarge
    std::int64_t limit = 0;  // the largest copy allowed, for TooLarge
};

struct Effect {
    std::optional<Unavailable> unavailable;
    std::vector<StatementEffect> statements;
    TargetState target;
};

// Every table's changes over the statements of one or more effects, in the
// order the tables were first changed; rowsBefore is the count before the
// first statement that changed the table, samples are left out.
std::vector<TableChanges> totalsByTable(const std::vector<const Effect*>& effects);

}  // namespace velmarin::preview
