// What the preview finds each kind of statement would do to a small target
// with a cascade, a trigger and a table without rowid, and that the target's
// files are the same afterwards, with no file made beside them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "preview/finding.hpp"
#include "preview/target_preview.hpp"
#include "support/temp_dir.hpp"
#include "target_fixture.hpp"

namespace velmarin::testing {
namespace {

using preview::Finding;

struct StatementCase {
    const char* name;
    std::string sql;  // "{dir}" stands for the target's folder
    std::vector<std::string> lines;
    std::vector<Finding> findings;
};

std::string inFolder(std::string sql, const TempDir& folder) {
    const std::string marker = "{dir}";
    for (std::size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker))
        sql.replace(at, marker.size(), folder.path().string());
    return sql;
}

void PrintTo(const StatementCase& c, std::ostream* out) {
    *out << c.sql;
}

class StatementEffects : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementEffects, AreFoundOnTheCopyAndLeaveTheTargetAsItWas) {
    const StatementCase& c = GetParam();
    TempDir folder;
    const std::string target = makeTarget(folder);
    const auto before = folderFingerprint(folder);
    preview::Limits limits;
    limits.statementTime = std::chrono::milliseconds(300);
    preview::TargetPreview preview(target, limits);

    const preview::Effect effect = preview.preview(inFolder(c.sql, folder));

    ASSERT_FALSE(effect.unavailable) << effect.unavailable->error;
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(inFolder(line, folder));
    EXPECT_EQ(linesOf(effect), expected);
    EXPECT_EQ(preview::findingsOf(effect), c.findings);
    EXPECT_EQ(folderFingerprint(folder), before) << "the target's files changed, or a file was made beside them";
}

const StatementCase kCases[] = {
    {"DeleteWithWhere",
     "DELETE FROM parent WHERE id <= 10",
     {"ran delete | parent -10 of 100 | child dependent -30 of 30 | audit dependent +10 of 0"},
     {Finding::AffectsManyRows}},
    {"DeleteOfAFewRows",
     "DELETE FROM parent WHERE id = 100",
     {"ran delete | parent -1 of 100 | audit dependent +1 of 0"},
     {}},
    {"DeleteWithoutWhere",
     "DELETE FROM parent",
     {"ran delete | parent -100 of 100 | child dependent -30 of 30 | audit dependent +100 of 0"},
     {Finding::AffectsManyRows}},
    {"UpdateOfAllRows",
     "UPDATE parent SET name = upper(name)",
     {"ran update | parent ~100 of 100"},
     {Finding::AffectsManyRows}},
    {"UpdateOfNone",
     "UPDATE parent SET name = 'x' WHERE region = 'X'",
     {"ran update nothing"},
     {Finding::AffectsNoRows}},
    {"UpdateWithoutRowid",
     "UPDATE settings SET value = 'on' WHERE key = 'mode'",
     {"ran update | settings ~1 of 5"},
     {}},
    {"InsertSelect",
     "INSERT INTO audit SELECT 'copied', id FROM parent WHERE id > 95",
     {"ran insert | audit +5 of 0"},
     {}},
    {"DropTable",
     "DROP TABLE parent",
     {"ran | child dependent -30 of 30 | drop table parent (100 rows)"},
     {Finding::AffectsManyRows}},
    {"DropChildTable", "DROP TABLE child", {"ran | drop table child (30 rows)"}, {}},
    {"Alter", "ALTER TABLE parent ADD COLUMN created TEXT", {"ran | alter table parent"}, {}},
    {"CreateIndex", "CREATE INDEX parent_region ON parent(region)", {"ran | create index parent_region"}, {}},
    {"Select", "SELECT id, name FROM parent WHERE region = 'A'", {"ran | rows 10 of id,name"}, {}},
    {"TwoStatementsInTurn",
     "INSERT INTO audit VALUES ('by hand', 1); DELETE FROM audit",
     {"ran insert | audit +1 of 0", "ran delete | audit -1 of 1"},
     {}},
    {"UnknownTable", "DELETE FROM nope WHERE id = 1", {"failed: no such table: nope"}, {Finding::FailsOnTarget}},
    {"FailureStopsTheRest",
     "DELETE FROM audit; DELETE FROM nope; DELETE FROM parent",
     {"ran delete nothing", "failed: no such table: nope", "not run"},
     {Finding::AffectsNoRows, Finding::FailsOnTarget}},
    {"RecursionThatNeverEnds",
     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c",
     {"stopped"},
     {Finding::PreviewStopped}},
    {"Attach",
     "ATTACH DATABASE '{dir}/attached.db' AS other",
     {"refused attach {dir}/attached.db"},
     {Finding::PreviewStopped}},
    {"VacuumInto", "VACUUM INTO '{dir}/vacuumed.db'", {"refused vacuum"}, {Finding::PreviewStopped}},
    {"WritableSchema", "PRAGMA writable_schema = ON", {"refused pragma writable_schema"}, {Finding::PreviewStopped}},
    {"LoadExtension",
     "SELECT load_extension('{dir}/libnothing.so')",
     {"refused function load_extension"},
     {Finding::PreviewStopped}},
    {"Commit",
     "DELETE FROM audit; COMMIT",
     {"ran delete nothing", "refused transaction COMMIT"},
     {Finding::AffectsNoRows, Finding::PreviewStopped}},
    {"ReadOnlyPragmaFunction", "SELECT name FROM pragma_table_info('settings')", {"ran | rows 2 of name"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Preview, StatementEffects, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StatementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
