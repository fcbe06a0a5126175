// The shapes of query texts: how a shape reads, the texts that must share
// one (written with other literals, IN lists, spacing, letter case of
// keywords, comments), the texts that must not (another table, column,
// operator or keyword), and texts the tokenizer cannot read to their end.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sqltext/shape.hpp"

namespace velmarin {
namespace {

struct WrittenCase {
    std::string name;
    std::string text;
    std::string shape;
    friend void PrintTo(const WrittenCase& c, std::ostream* out) { *out << c.name; }
};

class ShapeText : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(ShapeText, ReadsAsTheQueryWithoutItsValues) {
    const sqltext::Shape shape = sqltext::shapeOf(GetParam().text);
    EXPECT_EQ(shape.text, GetParam().shape) << GetParam().text;
    EXPECT_EQ(shape.id, sqltext::shapeIdOf(shape.text));
    EXPECT_EQ(sqltext::shapeOf(shape.text), shape) << "a shape is its own shape";
}

// The id is XXH3's 64-bit hash with seed 0, as other programs compute it:
// xxHash's own value for the empty text.
TEST(ShapeId, IsXxh3OfTheShapesText) {
    EXPECT_EQ(sqltext::shapeOf("-- nothing but a comment").id, 0x2D06800538D394C2ULL);
}

INSTANTIATE_TEST_SUITE_P(
    Written, ShapeText,
    ::testing::Values(
        WrittenCase{"Update", "update orders set status='shipped' where id=48213;",
                    "UPDATE orders SET status = ? WHERE id = ?"},
        WrittenCase{"InListOfLiterals", "SELECT * FROM t WHERE a IN (1, 'b', -3, ?, X'0A')",
                    "SELECT * FROM t WHERE a IN (?)"},
        WrittenCase{"NotInList", "DELETE FROM t WHERE a NOT IN (:a, :b)", "DELETE FROM t WHERE a NOT IN (?)"},
        WrittenCase{"InListWithANameKeepsItsItems", "SELECT 1 FROM t WHERE a IN (b, 2)",
                    "SELECT ? FROM t WHERE a IN (b, ?)"},
        WrittenCase{"InSubquery", "SELECT 1 FROM t WHERE a IN (SELECT id FROM u WHERE n = 4)",
                    "SELECT ? FROM t WHERE a IN (SELECT id FROM u WHERE n = ?)"},
        WrittenCase{"ValuesKeepTheirCount", "INSERT INTO main.orders(id, \"Status\") VALUES (1, 'a'), (2, 'b')",
                    "INSERT INTO main.orders (id, \"Status\") VALUES (?, ?), (?, ?)"},
        WrittenCase{"EveryKindOfParameter", "SELECT ?, ?7, :name, @name, $name, 1.5e3, 0x1F, X'AB'",
                    "SELECT ?, ?, ?, ?, ?, ?, ?, ?"},
        WrittenCase{"SignsOfNumbers", "SELECT -1, +2 FROM t WHERE a = -3 AND b IN (-4) AND c BETWEEN -5 AND - 6",
                    "SELECT ?, ? FROM t WHERE a = ? AND b IN (?) AND c BETWEEN ? AND ?"},
        WrittenCase{"SubtractionsStay", "SELECT a - 1, (b) + 2, 3 - 4, a * -b FROM t",
                    "SELECT a - ?, (b) + ?, ? - ?, a * - b FROM t"},
        WrittenCase{"FunctionsAndMembers", "select count( * ), max(o.total) from orders o join items i on i.o = o.id",
                    "SELECT count(*), max(o.total) FROM orders o JOIN items i ON i.o = o.id"},
        WrittenCase{"NamesKeepTheirCaseAndQuotes", "SELECT Name, \"Şehir\", [x y], `z` FROM Müşteri",
                    "SELECT Name, \"Şehir\", [x y], `z` FROM Müşteri"},
        WrittenCase{"KeywordLiteralsStay", "SELECT * FROM t WHERE a IS NULL AND b = true AND c < current_timestamp",
                    "SELECT * FROM t WHERE a IS NULL AND b = TRUE AND c < CURRENT_TIMESTAMP"},
        WrittenCase{"CommentsAndSpacingGo", "-- nightly\nDELETE   FROM\tsessions /* old */\r\n WHERE x<1 ; ;",
                    "DELETE FROM sessions WHERE x < ?"},
        WrittenCase{"SemicolonsBetweenStatementsStay", "DELETE FROM a WHERE id = 1; DELETE FROM b",
                    "DELETE FROM a WHERE id = ?; DELETE FROM b"},
        WrittenCase{"CreateTable", "create table if not exists t(a integer primary key, b text default 'x')",
                    "CREATE TABLE IF NOT EXISTS t (a integer PRIMARY KEY, b text DEFAULT ?)"},
        WrittenCase{"NothingButComments", "-- a note\n/* another */", ""}),
    [](const auto& info) { return info.param.name; });

// Keywords that SQLite reads as names where their keyword does not fit
// keep their letters as written there; where the keyword fits, or it is a
// value or an operator, it is written in capitals as every keyword is.
INSTANTIATE_TEST_SUITE_P(
    KeywordsAsNames, ShapeText,
    ::testing::Values(
        WrittenCase{"ResultColumns", "select action, key, status from t", "SELECT action, key, status FROM t"},
        WrittenCase{"TableAfterFromAndJoin", "select * from key join action on key.id = action.id",
                    "SELECT * FROM key JOIN action ON key.id = action.id"},
        WrittenCase{"QualifiedAndCompared", "select t.action from t where action = 'x' and key > 2",
                    "SELECT t.action FROM t WHERE action = ? AND key > ?"},
        WrittenCase{"SetAndInsertColumns", "update t set action = 'a', key = 1 where rows = 2",
                    "UPDATE t SET action = ?, key = ? WHERE rows = ?"},
        WrittenCase{"InsertInto", "insert into action (key, offset) values (1, 2)",
                    "INSERT INTO action (key, offset) VALUES (?, ?)"},
        WrittenCase{"FunctionsAndAliases", "select replace(a, 'x', 'y') as first, count(key) from t order by key",
                    "SELECT replace(a, ?, ?) AS first, count(key) FROM t ORDER BY key"},
        WrittenCase{"OtherDatabasesVerbs", "select start, merge from t", "SELECT start, merge FROM t"},
        WrittenCase{"KeywordsWhereTheyFit", "insert or replace into t select * from u order by a desc limit 1 offset 2",
                    "INSERT OR REPLACE INTO t SELECT * FROM u ORDER BY a DESC LIMIT ? OFFSET ?"},
        WrittenCase{"ValuesAndOperatorsStayKeywords",
                    "select cast(a as text), current_date from t where b like 'x' and c glob 'y'",
                    "SELECT CAST (a AS text), CURRENT_DATE FROM t WHERE b LIKE ? AND c GLOB ?"},
        WrittenCase{"ForeignKeyActions", "create table t (a references p (key) on update cascade on delete no action)",
                    "CREATE TABLE t (a REFERENCES p (key) ON UPDATE CASCADE ON DELETE NO ACTION)"},
        WrittenCase{"Upsert", "insert into t (key) values (1) on conflict (key) do nothing",
                    "INSERT INTO t (key) VALUES (?) ON CONFLICT (key) DO NOTHING"},
        WrittenCase{"WindowFrame",
                    "select sum(a) over (partition by key rows between unbounded preceding and current row) from t",
                    "SELECT sum(a) OVER (PARTITION BY key ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM t"},
        WrittenCase{"RaiseInATrigger", "create trigger g before delete on t begin select raise(ignore); end",
                    "CREATE TRIGGER g BEFORE DELETE ON t BEGIN SELECT RAISE (IGNORE); END"}),
    [](const auto& info) { return info.param.name; });

// Texts the tokenizer cannot read to the end: the shape of what it reads,
// then the open string, name or comment as written.
INSTANTIATE_TEST_SUITE_P(Unreadable, ShapeText,
                         ::testing::Values(WrittenCase{"OpenString", "update t set a = 1 where b = 'it''s\nopen",
                                                       "UPDATE t SET a = ? WHERE b = 'it''s\nopen"},
                                           WrittenCase{"OpenName", "SELECT \"a FROM t", "SELECT \"a FROM t"},
                                           WrittenCase{"OpenComment", "SELECT 1 /* where", "SELECT ? /* where"},
                                           WrittenCase{"OpenBlob", "SELECT x'AB", "SELECT x'AB"},
                                           WrittenCase{"BytesNoTokenHasAfterADot", "SELECT t. 12ab", "SELECT t. 12ab"},
                                           WrittenCase{"BytesNoTokenHas", "SELECT 12ab, a ! b, \x80\xFF",
                                                       "SELECT 12ab, a ! b, \x80\xFF"}),
                         [](const auto& info) { return info.param.name; });

struct GroupCase {
    std::string name;
    std::vector<std::string> texts;
    friend void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.name; }
};

class SameShape : public ::testing::TestWithParam<GroupCase> {};

// Every text of a group has the shape of the first; one shaper reused across
// the group answers as a fresh one for each.
TEST_P(SameShape, IsSharedByEveryTextOfTheGroup) {
    const std::vector<std::string>& texts = GetParam().texts;
    const sqltext::Shape first = sqltext::shapeOf(texts.front());
    sqltext::Shaper shaper;
    for (const std::string& text : texts) {
        const sqltext::Shape& shape = shaper.shapeOf(text);
        EXPECT_EQ(shape.text, first.text) << text;
        EXPECT_EQ(shape.id, first.id) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SameShape,
    ::testing::Values(
        GroupCase{
            "OtherLiterals",
            {"UPDATE orders SET status = 'paid' WHERE id = 1", "UPDATE orders SET status = 'it''s' WHERE id = 2.5",
             "UPDATE orders SET status = X'00' WHERE id = -7", "UPDATE orders SET status = ?1 WHERE id = :id",
             "UPDATE orders SET status = @s WHERE id = $id"}},
        GroupCase{"InLists",
                  {"SELECT * FROM t WHERE a IN (1)", "SELECT * FROM t WHERE a IN (1, 2, 3)",
                   "SELECT * FROM t WHERE a IN ('x', -2, ?, X'0A')", "SELECT * FROM t WHERE a IN(?,?,?)"}},
        GroupCase{"Spacing",
                  {"SELECT a,b FROM t WHERE a=1", "SELECT a , b FROM t WHERE a = 1",
                   "SELECT\n\ta,\n\tb\nFROM t\r\nWHERE a =\n 1", "  SELECT a, b FROM t WHERE a = 1  "}},
        GroupCase{"LetterCaseOfKeywords",
                  {"SELECT a FROM t WHERE a IS NOT NULL", "select a from t where a is not null",
                   "SeLeCt a FrOm t wHeRe a Is NoT nUlL"}},
        GroupCase{"CommentsAndEndingSemicolons",
                  {"DELETE FROM s WHERE e < 5", "DELETE FROM s -- old ones\nWHERE e < 5",
                   "/* nightly */ DELETE FROM s WHERE /* expired */ e < 5;", "DELETE FROM s WHERE e < 5 ; ;"}}),
    [](const auto& info) { return info.param.name; });

struct PairCase {
    std::string name;
    std::string first;
    std::string second;
    friend void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }
};

class OtherShape : public ::testing::TestWithParam<PairCase> {};

TEST_P(OtherShape, TellsTheTextsApart) {
    const sqltext::Shape first = sqltext::shapeOf(GetParam().first);
    const sqltext::Shape second = sqltext::shapeOf(GetParam().second);
    EXPECT_NE(first.text, second.text);
    EXPECT_NE(first.id, second.id);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OtherShape,
    ::testing::Values(PairCase{"Tables", "UPDATE orders SET a = 1", "UPDATE invoices SET a = 1"},
                      PairCase{"Columns", "SELECT a FROM t WHERE id = 1", "SELECT b FROM t WHERE id = 1"},
                      PairCase{"ColumnsCompared", "SELECT a FROM t WHERE id = 1", "SELECT a FROM t WHERE ref = 1"},
                      PairCase{"Operators", "SELECT a FROM t WHERE id = 1", "SELECT a FROM t WHERE id < 1"},
                      PairCase{"Subtraction", "SELECT a - 1 FROM t", "SELECT a + 1 FROM t"},
                      PairCase{"SubtractionAfterAParenthesis", "SELECT (a) - 1 FROM t", "SELECT (a) 1 FROM t"},
                      PairCase{"Verbs", "DELETE FROM t WHERE id = 1", "SELECT FROM t WHERE id = 1"},
                      PairCase{"KeywordSets", "SELECT a FROM t", "SELECT DISTINCT a FROM t"},
                      PairCase{"ConditionLeftOut", "DELETE FROM t WHERE id = 1", "DELETE FROM t"},
                      PairCase{"NullIsNoLiteral", "SELECT a FROM t WHERE b IS NULL", "SELECT a FROM t WHERE b IS 1"},
                      PairCase{"QuotedNameIsNoString", "SELECT \"a\" FROM t", "SELECT 'a' FROM t"},
                      PairCase{"NameInAnInList", "SELECT a FROM t WHERE b IN (1, 2)",
                               "SELECT a FROM t WHERE b IN (c, 2)"},
                      PairCase{"ValuesRows", "INSERT INTO t VALUES (1, 2)", "INSERT INTO t VALUES (1), (2)"},
                      PairCase{"OpenStrings", "SELECT 'a", "SELECT 'b"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
