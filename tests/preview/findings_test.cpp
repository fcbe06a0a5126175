// The thresholds of the preview's findings, on effects built by hand: many
// rows by count and by share of a table, nothing changed, failed, stopped
// and refused; and their codes and levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/finding.hpp"

namespace velmarin::testing {
namespace {

using preview::Finding;
using preview::StatementEffect;
using Outcome = StatementEffect::Outcome;
using Kind = StatementEffect::Kind;

struct ThresholdCase {
    const char* name;
    Kind kind;
    std::int64_t rowsBefore;
    preview::RowCounts own;
    preview::RowCounts dependent;
    std::vector<Finding> findings;
};

preview::Effect effectOf(const ThresholdCase& c) {
    StatementEffect statement;
    statement.outcome = Outcome::Ran;
    statement.kind = c.kind;
    statement.changes = c.own.total();
    preview::TableChanges table;
    table.table = "t";
    table.rowsBefore = c.rowsBefore;
    table.own = c.own;
    table.dependent = c.dependent;
    if (c.own.total() + c.dependent.total() != 0) statement.tables.push_back(table);
    preview::Effect effect;
    effect.statements.push_back(statement);
    return effect;
}

TEST(PreviewFindings, FollowTheThresholdsOfRowsChanged) {
    const ThresholdCase cases[] = {
        {"a tenth of 100 rows is not many", Kind::Delete, 100, {10, 0, 0}, {}, {}},
        {"more than a tenth is", Kind::Delete, 100, {11, 0, 0}, {}, {Finding::AffectsManyRows}},
        {"updates count as deletes do", Kind::Update, 100, {0, 11, 0}, {}, {Finding::AffectsManyRows}},
        {"cascades count too", Kind::Delete, 100, {1, 0, 0}, {10, 0, 0}, {Finding::AffectsManyRows}},
        {"inserts do not", Kind::Insert, 100, {0, 0, 50}, {}, {}},
        {"a share of a table under 20 rows is not", Kind::Delete, 19, {19, 0, 0}, {}, {}},
        {"of 20 rows it is", Kind::Delete, 20, {3, 0, 0}, {}, {Finding::AffectsManyRows}},
        {"999 rows of a large table are not", Kind::Delete, 1'000'000, {999, 0, 0}, {}, {}},
        {"1000 rows are", Kind::Delete, 1'000'000, {1000, 0, 0}, {}, {Finding::AffectsManyRows}},
        {"a delete of nothing", Kind::Delete, 100, {}, {}, {Finding::AffectsNoRows}},
        {"an update of nothing", Kind::Update, 100, {}, {}, {Finding::AffectsNoRows}},
        {"an insert of nothing is not", Kind::Insert, 100, {}, {}, {}},
        {"nor a query", Kind::Other, 100, {}, {}, {}},
    };
    for (const ThresholdCase& c : cases) EXPECT_EQ(preview::findingsOf(effectOf(c)), c.findings) << c.name;
}

TEST(PreviewFindings, OfStatementsThatDidNotRunSayWhyOnceEach) {
    auto effectOf = [](const std::vector<Outcome>& outcomes) {
        preview::Effect effect;
        for (Outcome outcome : outcomes) {
            StatementEffect statement;
            statement.outcome = outcome;
            statement.kind = Kind::Delete;
            effect.statements.push_back(statement);
        }
        return effect;
    };
    EXPECT_EQ(preview::findingsOf(effectOf({Outcome::Failed, Outcome::NotRun})), std::vector{Finding::FailsOnTarget});
    EXPECT_EQ(preview::findingsOf(effectOf({Outcome::Stopped})), std::vector{Finding::PreviewStopped});
    EXPECT_EQ(preview::findingsOf(effectOf({Outcome::Refused, Outcome::Stopped})),
              std::vector{Finding::PreviewStopped});
    EXPECT_EQ(preview::findingsOf(effectOf({Outcome::Ran, Outcome::Failed})),
              (std::vector{Finding::AffectsNoRows, Finding::FailsOnTarget}));
    preview::Effect unavailable;
    unavailable.unavailable = preview::Unavailable{};
    EXPECT_TRUE(preview::findingsOf(unavailable).empty());
}

TEST(PreviewFindings, HaveTheirCodesAndLevels) {
    struct CodeCase {
        Finding finding;
        const char* code;
        sqltext::Level level;
    };
    const CodeCase cases[] = {
        {Finding::AffectsManyRows, "affects-many-rows", sqltext::Level::High},
        {Finding::AffectsNoRows, "affects-no-rows", sqltext::Level::Moderate},
        {Finding::FailsOnTarget, "fails-on-target", sqltext::Level::Moderate},
        {Finding::PreviewStopped, "preview-stopped", sqltext::Level::Moderate},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(preview::codeOf(c.finding), c.code);
        EXPECT_EQ(preview::levelOf(c.finding), c.level) << c.code;
    }
}

}  // namespace
}  // namespace velmarin::testing
