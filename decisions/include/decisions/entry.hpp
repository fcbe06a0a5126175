#pragma once
// What one entry of the decision log holds, as the program hands it in and
// as it is read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::decisions {

// Undo takes back an earlier approve or reject of one row: it puts the row
// back as it was before, pending.
enum class Action { Approve, Reject, ApproveAll, ApproveAllButHigh, Undo };

// The word stored for an action: "approve", "reject", "approve-all",
// "approve-all-but-high", "undo".
std::string_view actionWord(Action action);
// The action a stored word names, or nullopt for any other text.
std::optional<Action> actionOfWord(std::string_view word);

// The storage class of a reviewed row's id, kept beside its bytes so that
// an id reads back exactly as the reviewed file stores it: 7 as an INTEGER
// is not '7' as TEXT, and a BLOB id is bytes, not text.
enum class IdClass { Integer, Real, Text, Blob };

std::string_view idClassWord(IdClass idClass);
std::optional<IdClass> idClassOfWord(std::string_view word);

// A row id exactly as stored: an INTEGER as its decimal digits, a REAL as
// the shortest decimal text that reads back as the same number, TEXT as its
// bytes, a BLOB as its bytes.
struct RowId {
    IdClass idClass = IdClass::Integer;
    std::string bytes;

    friend bool operator==(const RowId&, const RowId&) = default;
};

// Who decided: the operating system's user name and the host name.
struct Reviewer {
    std::string user;
    std::string host;

    friend bool operator==(const Reviewer&, const Reviewer&) = default;
};

// The reviewer running this process.
Reviewer currentReviewer();

// What the reviewer was shown of an action's effect before deciding: a
// preview on the target database, as that database stood when the preview
// was made. The log holds it as it is given and reads it back the same; it
// does not read the facts.
struct ShownEffect {
    // The target database's full path.
    std::string targetPath;
    // The target's PRAGMA data_version as the preview's reading connection
    // saw it, and its file's modification time in nanoseconds since the
    // epoch: the state the preview was made on.
    std::int64_t targetDataVersion = 0;
    std::int64_t targetModifiedNs = 0;
    // What the preview found, as structured facts (JSON text).
    std::string facts;

    friend bool operator==(const ShownEffect&, const ShownEffect&) = default;
};

// What the rows of one action share.
struct BatchHeader {
    Action action = Action::Approve;
    Reviewer reviewer;
    // The reviewed file's full path.
    std::string filePath;
    // The reviewer's reason; may be empty.
    std::string reason;
    std::string appVersion;
    // An undo's link: the seq of the entry it takes back; 0 for every other
    // action.
    std::int64_t undoes = 0;
    // The preview the reviewer saw when deciding, if one was shown.
    std::optional<ShownEffect> effect = std::nullopt;
};

// One decided row.
struct DecidedRow {
    RowId id;
    std::string query;
};

// A fresh batch id: a random (version 4) UUID in its text form, its bytes
// from the operating system, so that a forked process makes ids of its own.
std::string newBatchId();

// An entry as stored, every field read back.
struct StoredEntry {
    std::int64_t seq = 0;
    // UTC milliseconds since 1970-01-01.
    std::int64_t timeMs = 0;
    Reviewer reviewer;
    Action action = Action::Approve;
    std::string batchId;
    std::string filePath;
    RowId rowId;
    std::string query;
    // SHA-256 of query, 64 lowercase hex digits.
    std::string querySha256;
    std::string reason;
    std::string appVersion;
    std::string prevHash;
    std::string entryHash;
    // Its batch's outcome ("done", "abandoned", "unknown"), or "" while it
    // has none.
    std::string outcome;
    // The preview its batch was decided with, if any.
    std::optional<ShownEffect> effect = std::nullopt;
};

}  // namespace velmarin::decisions
