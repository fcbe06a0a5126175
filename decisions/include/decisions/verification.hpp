#pragma once
// Checks a decision log whole: first its file, by SQLite's integrity check;
// then each entry's hash recomputed and linked to the one before, sequence
// numbers without a gap, times never running backwards, each query text
// against its stored digest, and each batch holding every entry it
// declares, from its first seq to its last.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace velmarin::decisions {

class DecisionLog;

enum class Fault {
    None,
    // A sequence number is not the one after the previous entry's (the
    // first is 1): an entry was removed or renumbered.
    SequenceGap,
    // The entry's prev_hash is not the previous entry's hash: an entry was
    // removed, inserted or moved.
    ChainBroken,
    // The query text does not match its stored digest.
    QueryChanged,
    // The entry's fields do not give its stored hash: it was changed.
    EntryChanged,
    // The entry's time is earlier than the previous entry's.
    TimeBackwards,
    // A field cannot be read as the log writes it (wrong type, unknown
    // word).
    Unreadable,
    // A batch declares entries up to a seq the log does not hold: its last
    // entries were removed. The first missing seq is named.
    BatchIncomplete,
    // The file's pages or trees are damaged (SQLite's integrity check); no
    // entry is named.
    Damaged,
};

std::string_view faultWord(Fault fault);
std::ostream& operator<<(std::ostream& out, Fault fault);

struct Verification {
    // Fault::None when the log is whole.
    Fault fault = Fault::None;
    // When whole: the number of entries. Otherwise: the seq of the first bad
    // entry.
    std::int64_t count = 0;
    std::int64_t firstBadSeq = 0;
    // When whole: how many of the entries belong to batches whose outcome
    // is unknown.
    std::int64_t unknownCount = 0;
    // When Damaged: SQLite's first finding.
    std::string damage;

    bool whole() const noexcept { return fault == Fault::None; }
};

// Reads the whole log in one read transaction. Throws LogError when the
// file cannot be read.
Verification verify(DecisionLog& log);

}  // namespace velmarin::decisions
