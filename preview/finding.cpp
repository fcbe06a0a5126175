#include "preview/finding.hpp"

#include <algorithm>

namespace velmarin::preview {
namespace {

struct FindingRule {
    std::string_view code;
    sqltext::Level level;
};

// In the order of Finding.
constexpr std::array<FindingRule, kFindingCount> kRules = {{
    {"affects-many-rows", sqltext::Level::High},
    {"affects-no-rows", sqltext::Level::Moderate},
    {"fails-on-target", sqltext::Level::Moderate},
    {"preview-stopped", sqltext::Level::Moderate},
}};

bool affectsMany(const TableChanges& table) {
    const std::int64_t changed =
        table.own.deleted + table.own.updated + table.dependent.deleted + table.dependent.updated;
    if (changed >= kManyRows) return true;
    return table.rowsBefore >= kSmallestTableForShare && changed * 100 > table.rowsBefore * kManyRowsPercent;
}

}  // namespace

std::string_view codeOf(Finding finding) {
    return kRules[static_cast<std::size_t>(finding)].code;
}

sqltext::Level levelOf(Finding finding) {
    return kRules[static_cast<std::size_t>(finding)].level;
}

std::vector<Finding> findingsOf(const Effect& effect) {
    std::array<bool, kFindingCount> found{};
    auto add = [&found](Finding finding) { found[static_cast<std::size_t>(finding)] = true; };
    for (const StatementEffect& statement : effect.statements) {
        using Outcome = StatementEffect::Outcome;
        switch (statement.outcome) {
            case Outcome::Failed:
                add(Finding::FailsOnTarget);
                break;
            case Outcome::Stopped:
            case Outcome::Refused:
                add(Finding::PreviewStopped);
                break;
            case Outcome::Ran:
            case Outcome::NotRun:
                break;
        }
        if (statement.outcome != Outcome::Ran) continue;
        const bool deletesOrUpdates =
            statement.kind == StatementEffect::Kind::Delete || statement.kind == StatementEffect::Kind::Update;
        if (deletesOrUpdates && statement.changes == 0) add(Finding::AffectsNoRows);
        if (std::any_of(statement.tables.begin(), statement.tables.end(), affectsMany)) add(Finding::AffectsManyRows);
    }
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < kFindingCount; ++i)
        if (found[i]) findings.push_back(static_cast<Finding>(i));
    return findings;
}

}  // namespace velmarin::preview
