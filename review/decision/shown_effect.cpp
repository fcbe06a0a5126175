#include "review/decision/shown_effect.hpp"

#include <algorithm>
#include <string_view>

namespace velmarin {

std::optional<decisions::ShownEffect> effectOfRows(const std::optional<EffectShown>& shown,
                                                   std::span<const decisions::DecidedRow> rows) {
    if (!shown || shown->queries.size() != rows.size()) return std::nullopt;
    std::vector<std::string_view> previewed(shown->queries.begin(), shown->queries.end());
    std::vector<std::string_view> decided;
    decided.reserve(rows.size());
    for (const decisions::DecidedRow& row : rows) decided.emplace_back(row.query);
    std::sort(previewed.begin(), previewed.end());
    std::sort(decided.begin(), decided.end());
    if (previewed != decided) return std::nullopt;
    return shown->effect;
}

}  // namespace velmarin
