#pragma once
// The filter the history screen sends as JSON text, read into the log's
// entry filter:
//   {"action": null | "approve" | "reject" | "approve-all" | "approve-all-but-high",
//    "fromMs": null | n, "untilMs": null | n,   (UTC ms; from inclusive, until exclusive)
//    "text": "" | "...",                        (contained in the query or the reason)
//    "onlyThisFile": true | false}              (the connected file's entries only)
// A member left out counts as null, "" or false.

#include <stdexcept>
#include <string>

#include "decisions/export.hpp"

namespace velmarin {

struct HistoryFilter {
    // Every field but the file, which is the connected file's when
    // onlyThisFile is set.
    decisions::EntryFilter entries;
    bool onlyThisFile = false;
};

// Throws std::invalid_argument, saying what is wrong, for text that is not
// such an object.
HistoryFilter historyFilterOf(const std::string& filterJson);

}  // namespace velmarin
