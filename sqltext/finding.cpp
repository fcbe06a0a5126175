#include "sqltext/finding.hpp"

#include <algorithm>
#include <array>

namespace velmarin::sqltext {
namespace {

struct FindingRule {
    std::string_view code;
    Level level;
};

// In the order of Finding.
constexpr std::array<FindingRule, kFindingCount> kRules = {{
    {"delete-without-where", Level::High},
    {"update-without-where", Level::High},
    {"where-always-true", Level::High},
    {"drop", Level::High},
    {"drop-index", Level::Moderate},
    {"truncate", Level::High},
    {"several-statements", Level::Moderate},
    {"hidden-characters", Level::High},
    {"database-control", Level::High},
    {"access-control", Level::High},
    {"transaction-control", Level::Moderate},
    {"schema-change", Level::Moderate},
    {"data-change", Level::Moderate},
    {"unreadable", Level::Moderate},
    {"select-star", Level::Low},
    {"insert-without-columns", Level::Low},
}};

constexpr std::array<std::string_view, 3> kLevelCodes = {"low", "moderate", "high"};

}  // namespace

std::string_view codeOf(Level level) {
    return kLevelCodes[static_cast<std::size_t>(level)];
}

std::optional<Level> levelOfCode(std::string_view code) {
    const auto* found = std::find(kLevelCodes.begin(), kLevelCodes.end(), code);
    if (found == kLevelCodes.end()) return std::nullopt;
    return static_cast<Level>(found - kLevelCodes.begin());
}

std::string_view codeOf(Finding finding) {
    return kRules[static_cast<std::size_t>(finding)].code;
}

Level levelOf(Finding finding) {
    return kRules[static_cast<std::size_t>(finding)].level;
}

Level Findings::level() const {
    Level highest = Level::Low;
    for (Finding finding : *this) highest = std::max(highest, levelOf(finding));
    return highest;
}

}  // namespace velmarin::sqltext
