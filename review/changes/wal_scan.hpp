#pragma once
// Reading a log's frames after a mark: the chain of checksums verified frame
// by frame from the mark on, the committed transactions told apart, and the
// pages they wrote read for what they hold.

#include <cstdint>
#include <utility>
#include <vector>

#include "log_file.hpp"
#include "review/changes/wal_changes.hpp"
#include "wal_format.hpp"

namespace velmarin::review::wal {

// The mark of a log's start: no frame yet, the header's checksum, the
// database header's facts.
WalMark markAtStart(const LogHeader& log, const DatabaseHeader& database);

// Whether the mark was made on this log: same salts, checkpoint sequence,
// page size and checksum order.
bool sameLog(const WalMark& mark, const LogHeader& log);

// Whether the log still holds the mark's frames as the mark saw them: its
// last frame is there, a commit frame, with the mark's checksum.
bool holdsMark(const ReadOnlyFile& file, const LogHeader& log, const WalMark& mark);

struct LogScan {
    WalMark end;  // every transaction of the log but the last one
    // What the transactions committed after the start wrote; filled only
    // when asked for.
    bool headerPageChanged = false;
    WalUnknownCause cause = WalUnknownCause::None;
    std::vector<std::pair<std::int64_t, std::int64_t>> leafRanges;  // one a leaf, in no order
};

enum class ScanFor { MarkOnly, Changes };

// Reads the frames after `start`, which the log holds (holdsMark), up to the
// first that does not continue the chain. Frames after the last commit frame
// belong to a transaction not yet committed and are left for later.
LogScan scanLog(const ReadOnlyFile& file, const LogHeader& log, const WalMark& start, ScanFor scanFor);

}  // namespace velmarin::review::wal
