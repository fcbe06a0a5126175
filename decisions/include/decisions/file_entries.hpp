#pragma once
// Reads of the log about one reviewed file, for the program that decides on
// it: the entries of batches still without an outcome, to settle them
// against the file, and the entries that approved its rows, to tell which
// approved rows hold another text now.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decisions/entry.hpp"

namespace velmarin::decisions {

class DecisionLog;

// An entry of a batch that has no outcome yet.
struct OpenEntry {
    std::string batchId;
    Action action = Action::Approve;
    RowId id;
    // An undo's: the action of the entry it takes back.
    Action takenBack = Action::Approve;
};

// The entries of filePath's batches without an outcome, oldest first.
// Throws LogError.
std::vector<OpenEntry> openEntriesOf(DecisionLog& log, const std::string& filePath);

// An entry that approved a row (approve, approve-all, approve-all-but-high).
// The views are valid during the call they are handed to.
struct ApprovalEntry {
    std::int64_t seq = 0;
    IdClass idClass = IdClass::Integer;
    std::string_view idBytes;
    std::string_view query;
};

// Where a reader of the approvals stopped: the last entry and the last
// outcome it has seen.
struct ApprovalsRead {
    std::int64_t lastSeq = 0;
    std::int64_t lastOutcome = 0;
};

// Hands each entry of filePath that approved a row, after since.lastSeq, to
// each (oldest first), leaving out the entries of abandoned batches; in one
// read transaction. Answers where it stopped, and sets abandonedSince when a
// batch of any file was abandoned after since.lastOutcome: an entry handed
// over before may then belong to a decision that was never made. Throws
// LogError.
ApprovalsRead readApprovalsSince(DecisionLog& log, const std::string& filePath, ApprovalsRead since,
                                 bool& abandonedSince, const std::function<void(const ApprovalEntry&)>& each);

// The query text of entry seq, or "" when there is no such entry. Throws
// LogError.
std::string queryOfEntry(DecisionLog& log, std::int64_t seq);

// Entry seq as the decision it records, for a take-back of it: its action,
// the reviewed file, the row's id and query, how many entries its batch
// holds, and whether a later entry of the same file names the same row
// (a later decision on it, or a take-back of this one).
struct LoggedRowDecision {
    Action action = Action::Approve;
    std::string filePath;
    RowId id;
    std::string query;
    std::int64_t batchEntries = 0;
    bool decidedSince = false;
};

// nullopt when the log has no entry seq. Throws LogError.
std::optional<LoggedRowDecision> loggedRowDecision(DecisionLog& log, std::int64_t seq);

}  // namespace velmarin::decisions
