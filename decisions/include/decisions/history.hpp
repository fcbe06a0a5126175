#pragma once
// The log read as a history screen reads it: the seqs of the entries a
// filter selects, newest first, kept by the caller; then the entries of a
// few of those seqs at a time, as the screen scrolls. Keeping seqs rather
// than entries holds a million selected entries in eight megabytes.

#include <cstdint>
#include <span>
#include <vector>

#include "decisions/entry.hpp"
#include "decisions/export.hpp"

namespace velmarin::decisions {

class DecisionLog;

// The seqs of the entries filter selects (the same entries an export of
// filter writes), newest first. Throws LogError.
std::vector<std::int64_t> selectedSeqs(DecisionLog& log, const EntryFilter& filter);

// The entries whose seqs are seqs, in that order, read in one snapshot; a
// seq without an entry is left out. Throws LogError, also for an entry that
// cannot be read as the log writes it.
std::vector<StoredEntry> entriesOf(DecisionLog& log, std::span<const std::int64_t> seqs);

}  // namespace velmarin::decisions
