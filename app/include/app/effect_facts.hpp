#pragma once
// What the decision log keeps of a preview shown with a decision: the
// preview's facts as JSON text, in English words, without its sample rows
// (the target's data stays out of the log), and read back into the same
// shape so that the history words them as the dialog did.
//
// A query's facts:
//   {"statements":[{"outcome","kind","changes","error","refusal",
//     "refused_name","tables":[{"database","table","rows_before","deleted",
//     "updated","inserted","dependent_deleted","dependent_updated",
//     "dependent_inserted"}],"schema":[{"kind","name","rows"}],
//     "returned":{"count","more"}}]}
// or {"unavailable":{"reason","error","size","limit"}} when the target
// could not be previewed; an approve-all's total:
//   {"totals":[<tables as above>]}.
// Words: outcome "ran", "failed", "stopped", "refused", "not-run"; kind
// "other", "delete", "update", "insert"; refusal "attach", "detach",
// "vacuum", "pragma", "load-extension", "transaction-control"; schema kind
// "drop-table", "drop-view", "alter-table", "create-index", "drop-index",
// "create-table", "create-view"; unavailable reason "cannot-open",
// "too-large". A member left out reads as its zero.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/effect.hpp"

namespace velmarin {

std::string effectFacts(const preview::Effect& effect);
std::string totalFacts(const std::vector<preview::TableChanges>& totals);

// What facts say: one query's effect, or an approve-all's total.
struct ReadFacts {
    std::optional<preview::Effect> effect;
    std::optional<std::vector<preview::TableChanges>> totals;
};

// The facts read back; nothing when the text is not facts as written above.
std::optional<ReadFacts> readFacts(std::string_view facts);

}  // namespace velmarin
