// The sample rows a preview keeps: the values before and after, the changed
// columns marked, the statement's own rows apart from those of its cascades
// and triggers, at most the limit a table, long values cut; and the first
// rows a query returns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/target_preview.hpp"
#include "support/temp_dir.hpp"
#include "target_fixture.hpp"

namespace velmarin::testing {
namespace {

using preview::SampleRow;
using preview::Value;

std::vector<std::string> textsOf(const std::vector<Value>& values) {
    std::vector<std::string> texts;
    for (const Value& value : values) texts.push_back(value.type == Value::Type::Null ? "NULL" : value.text);
    return texts;
}

class SampleRows : public ::testing::Test {
protected:
    SampleRows() : target_(makeTarget(folder_)), preview_(target_) {}

    const preview::StatementEffect& only(const preview::Effect& effect) {
        EXPECT_FALSE(effect.unavailable);
        EXPECT_EQ(effect.statements.size(), 1u);
        static const preview::StatementEffect none;
        return effect.statements.empty() ? none : effect.statements.front();
    }

    TempDir folder_;
    std::string target_;
    preview::TargetPreview preview_;
};

TEST_F(SampleRows, OfAnUpdateHoldBothValuesAndMarkTheChangedColumns) {
    const preview::Effect effect = preview_.preview("UPDATE settings SET value = 'on' WHERE key = 'mode'");
    const preview::StatementEffect& statement = only(effect);
    ASSERT_EQ(statement.tables.size(), 1u);
    const preview::TableChanges& settings = statement.tables[0];
    EXPECT_EQ(settings.columns, (std::vector<std::string>{"key", "value"}));
    ASSERT_EQ(settings.samples.size(), 1u);
    const SampleRow& row = settings.samples[0];
    EXPECT_EQ(row.change, SampleRow::Change::Updated);
    EXPECT_FALSE(row.dependent);
    EXPECT_EQ(textsOf(row.before), (std::vector<std::string>{"mode", "off"}));
    EXPECT_EQ(textsOf(row.after), (std::vector<std::string>{"mode", "on"}));
    EXPECT_EQ(row.changedColumns, (std::vector<bool>{false, true}));
}

TEST_F(SampleRows, OfADeleteAreTheFirstRowsUpToTheLimitAndTheCascadesApart) {
    const preview::Effect effect = preview_.preview("DELETE FROM parent WHERE region = 'A'");
    const preview::StatementEffect& statement = only(effect);
    ASSERT_EQ(statement.tables.size(), 3u);
    const preview::TableChanges& parent = statement.tables[0];
    ASSERT_EQ(parent.samples.size(), 5u);
    EXPECT_EQ(textsOf(parent.samples[0].before), (std::vector<std::string>{"1", "name 1", "A"}));
    EXPECT_TRUE(parent.samples[0].after.empty());
    EXPECT_EQ(parent.samples[4].before[0].text, "5");
    EXPECT_EQ(parent.samples[0].before[0].type, Value::Type::Integer);
    const preview::TableChanges& child = statement.tables[1];
    EXPECT_EQ(child.table, "child");
    ASSERT_FALSE(child.samples.empty());
    EXPECT_TRUE(child.samples[0].dependent);
    EXPECT_EQ(textsOf(child.samples[0].before), (std::vector<std::string>{"1", "1", "note 0"}));
    const preview::TableChanges& audit = statement.tables[2];
    ASSERT_FALSE(audit.samples.empty());
    EXPECT_EQ(audit.samples[0].change, SampleRow::Change::Inserted);
    EXPECT_EQ(textsOf(audit.samples[0].after), (std::vector<std::string>{"deleted", "1"}));
}

TEST_F(SampleRows, CutLongValuesAndShowBlobsAsHex) {
    const preview::Effect effect =
        preview_.preview("INSERT INTO audit VALUES (printf('%.300c', 'ş'), x'00FF10'), (NULL, 1.5)");
    const preview::StatementEffect& statement = only(effect);
    ASSERT_EQ(statement.tables.size(), 1u);
    const std::vector<SampleRow>& samples = statement.tables[0].samples;
    ASSERT_EQ(samples.size(), 2u);
    const Value& longText = samples[0].after[0];
    EXPECT_TRUE(longText.cut);
    EXPECT_LE(longText.text.size(), 200u);
    EXPECT_EQ(longText.text.size() % 2, 0u) << "a two-byte character is never split";
    EXPECT_EQ(samples[0].after[1], (Value{Value::Type::Blob, "00FF10", false}));
    EXPECT_EQ(samples[1].after[0], (Value{Value::Type::Null, "", false}));
    EXPECT_EQ(samples[1].after[1], (Value{Value::Type::Real, "1.5", false}));
}

TEST_F(SampleRows, OfAQueryAreItsFirstRowsAndItsCountStopsAtTheLimit) {
    const preview::Effect effect = preview_.preview(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i, 'row ' || i AS label FROM n");
    const preview::StatementEffect& statement = only(effect);
    ASSERT_TRUE(statement.rows);
    EXPECT_EQ(statement.rows->columns, (std::vector<std::string>{"i", "label"}));
    EXPECT_EQ(statement.rows->count, 10'000);
    EXPECT_TRUE(statement.rows->more);
    ASSERT_EQ(statement.rows->first.size(), 5u);
    EXPECT_EQ(textsOf(statement.rows->first[4]), (std::vector<std::string>{"5", "row 5"}));
}

TEST_F(SampleRows, OfAStatementThatChangesAndReturnsRowsCountEveryChange) {
    const preview::Effect effect = preview_.preview("DELETE FROM parent WHERE id > 50 RETURNING id");
    const preview::StatementEffect& statement = only(effect);
    ASSERT_TRUE(statement.rows);
    EXPECT_EQ(statement.rows->count, 50);
    EXPECT_EQ(statement.changes, 50);
    ASSERT_FALSE(statement.tables.empty());
    EXPECT_EQ(statement.tables[0].own.deleted, 50);
}

}  // namespace
}  // namespace velmarin::testing
