#pragma once
// Log entries as the history screen shows them: a JSON array of objects
//   {"seq","timeMs","user","host","action","batchId","filePath","fileName",
//    "id","query","reason","hash","risk","findings"}
// where "fileName" is the path's last part, "hash" the entry's own hash in
// the log's chain, "id" the row id as text (a
// BLOB's bytes in hex digits, and then also "idClass":"blob" after it), and
// "risk" and "findings" the analysis of the query as the listings give it.
// An entry decided with a preview on screen also has "effect":
// {"lines","target","targetName","targetModifiedMs","dataVersion"}: the
// lines of "Etkisi" worded again from the facts the log kept, the target's
// path and file name, and the state it was previewed in (its file's time
// in UTC milliseconds and its data version).

#include <span>
#include <string>

#include "decisions/entry.hpp"

namespace velmarin {

std::string historyRowsJson(std::span<const decisions::StoredEntry> entries);

}  // namespace velmarin
