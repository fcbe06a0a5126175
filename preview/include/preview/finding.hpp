#pragma once
// What a preview adds to a query's findings: codes and levels beside the
// text rules' (sqltext/finding.hpp), set from what the statements did on the
// copy rather than from their text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "preview/effect.hpp"
#include "sqltext/finding.hpp"

namespace velmarin::preview {

// In the order findings are listed in.
enum class Finding : std::uint8_t {
    AffectsManyRows,  // deletes or updates many rows, or a large part of a table
    AffectsNoRows,    // a DELETE or UPDATE that changes nothing
    FailsOnTarget,    // a statement fails on the target
    PreviewStopped,   // a statement ran past the time limit, or was refused
};
inline constexpr std::size_t kFindingCount = 4;

// "affects-many-rows", "affects-no-rows", "fails-on-target", "preview-stopped".
std::string_view codeOf(Finding finding);
sqltext::Level levelOf(Finding finding);

// A DELETE or UPDATE of at least this many rows of one table affects many.
inline constexpr std::int64_t kManyRows = 1000;
// Or of more than this share of a table of at least kSmallestTableForShare rows.
inline constexpr std::int64_t kManyRowsPercent = 10;
inline constexpr std::int64_t kSmallestTableForShare = 20;

// The findings of an effect, each once, in the order of Finding. An
// unavailable preview has none: nothing was learnt.
std::vector<Finding> findingsOf(const Effect& effect);

}  // namespace velmarin::preview
