#pragma once
// The preview of a decision's effect that the reviewer was shown before
// deciding, and whether it is of the rows the decision decided.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decisions/entry.hpp"

namespace velmarin {

// A preview as shown: what the log keeps of it, and the query texts it was
// made of, one for each row it previewed.
struct EffectShown {
    decisions::ShownEffect effect;
    std::vector<std::string> queries;
};

// shown's effect when the rows decided hold exactly the texts it was made
// of, as many times each, in any order; nothing when none was shown or it
// was of other texts: a text changed since its preview, or rows decided
// that the preview did not cover.
std::optional<decisions::ShownEffect> effectOfRows(const std::optional<EffectShown>& shown,
                                                   std::span<const decisions::DecidedRow> rows);

}  // namespace velmarin
