#pragma once
// Writes a filtered selection of the decision log as CSV or JSON Lines,
// oldest entry first. The last line (CSV) or record (JSON Lines) carries the
// hash of the whole chain's latest entry, so that a later export shows
// whether anything was removed from the log's end since.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "decisions/entry.hpp"

namespace velmarin::decisions {

class DecisionLog;

// Which entries to write; each field left empty selects every entry.
struct EntryFilter {
    std::optional<Action> action = std::nullopt;
    // From this UTC millisecond on (inclusive)...
    std::optional<std::int64_t> fromMs = std::nullopt;
    // ...and before this one (exclusive).
    std::optional<std::int64_t> untilMs = std::nullopt;
    // Contained, as written (case matters), in the query or the reason.
    std::optional<std::string> text = std::nullopt;
    // The reviewed file's full path, exactly.
    std::optional<std::string> filePath = std::nullopt;
};

// The CSV file: RFC 4180, UTF-8 beginning with its byte-order mark (so that
// spreadsheets read it as UTF-8), CRLF line ends, a header line. A field that
// a spreadsheet would run as a formula (it starts with '=', '+', '-', '@', a
// tab or a carriage return) is written with a "'" before it. The last record
// has the action "chain-head", the latest hash under entry_hash and every
// other field empty. Throws LogError on a read failure, std::runtime_error
// when the stream fails. Answers the number of entries written.
std::int64_t exportCsv(DecisionLog& log, const EntryFilter& filter, std::ostream& out);
std::int64_t exportCsv(DecisionLog& log, const EntryFilter& filter, const std::string& path);

// JSON Lines: one object per entry, then {"chain_head": "<hash>"}. Text
// that is not well-formed UTF-8 is written with U+FFFD for each bad byte;
// a BLOB row id is written in hex digits.
std::int64_t exportJsonLines(DecisionLog& log, const EntryFilter& filter, std::ostream& out);
std::int64_t exportJsonLines(DecisionLog& log, const EntryFilter& filter, const std::string& path);

}  // namespace velmarin::decisions
