#pragma once
// A query's preview as the page reads it: JSON text {"lines", "short",
// "findings", "level", "samples", "note", "shown"}: the worded lines of "Etkisi", the
// short form for the pending table, the preview's finding codes, the
// query's level with them (the highest of textLevel, its text's, and
// theirs), the sample rows
// of each changed table ({"table","columns","rows":[{"change","dependent",
// "before","after","changed"}]}, values as text or null, a cut value ending
// in "…"), the note on foreign keys and the number under which App keeps
// the preview (ShownPreviews), which a decision made while it is shown
// hands back.

#include <cstdint>
#include <string>

#include "preview/effect.hpp"
#include "sqltext/finding.hpp"

namespace velmarin {

std::string effectJson(const preview::Effect& effect, sqltext::Level textLevel, std::int64_t shown);

}  // namespace velmarin
