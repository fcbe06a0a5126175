// The level and findings of query texts: every rule, and the traps each
// rule must not fall into (keywords in strings, names and comments, a WHERE
// that belongs to a subquery, statements hidden behind comments, characters
// that do not show).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

using sqltext::Level;

// Runs sqltext::analyse over rows of query text and compares the result with the level and finding
// codes each row expects. A row travels from an AnalysisCase through the parameterized test, which
// turns the findings into their codes with codesOf before comparing them. The rows are split into
// named groups, one for each kind of rule, and they share no state, since each test analyses its
// own text. Two plain tests at the end cover what a single row cannot: an Analyser kept from text
// to text, and the way from a level to its code and back.
struct AnalysisCase {
    std::string name;
    std::string text;
    Level level;
    // The order is part of the expectation, because the vectors are compared element by element.
    // It is not the order of the text: "BEGIN; DELETE FROM t; COMMIT;" lists delete-without-where
    // first and transaction-control last. A code stands once however many statements cause it, as
    // BEGIN and COMMIT do there.
    std::vector<std::string> codes;  // in the order findings are listed
    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name
    // instead of the object's bytes.
    friend void PrintTo(const AnalysisCase& c, std::ostream* out) { *out << c.name; }
};

// Keeps the order of the findings and drops none, so a comparison of its result checks both the
// order and the number of findings. No findings give an empty vector, which matches a row's {}.
std::vector<std::string> codesOf(const sqltext::Findings& findings) {
    std::vector<std::string> codes;
    for (sqltext::Finding finding : findings) codes.emplace_back(sqltext::codeOf(finding));
    return codes;
}

// The suite needs no fixture state; it only carries the row, and each INSTANTIATE_TEST_SUITE_P
// below adds its rows to the same test body.
class Analysis : public ::testing::TestWithParam<AnalysisCase> {};

// Both checks are EXPECT, so a row with wrong findings still reports its level, and both append
// the query text, which the printed row leaves out.
TEST_P(Analysis, GivesTheLevelAndTheFindings) {
    const AnalysisCase& c = GetParam();
    sqltext::Analysis analysis = sqltext::analyse(c.text);
    EXPECT_EQ(codesOf(analysis.findings), c.codes) << c.text;
    // Levels are compared through their codes so that a failure prints words such as "high" rather
    // than the value of an enumerator.
    EXPECT_EQ(sqltext::codeOf(analysis.level), sqltext::codeOf(c.level)) << c.text;
}

// Short names for the levels in the tables below. They are expected values only; the analyser
// never sees them.
const Level kLow = Level::Low;
const Level kModerate = Level::Moderate;
const Level kHigh = Level::High;

// A text with a NUL inside it.
std::string withNul(std::string before, std::string_view after) {
    // The NUL has to be added by hand: a std::string made from a plain literal stops at the first
    // NUL, so "SELECT 1\0; DROP TABLE t" would arrive as "SELECT 1" and the row would test
    // nothing.
    before.push_back('\0');
    before.append(after);
    return before;
}

// Texts that stay at Low. A finding need not raise the level: select-star is reported at Low. The
// star counts as a column of the select list, also after DISTINCT, a table name or another column,
// but not as the argument of count(*) or as the product in a * 2. Semicolons with nothing but
// space or comments after them start no new statement, so "SELECT 1;; ; -- done" is one. The
// lambda names each test after its row, so names must be unique within a group and use only ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Reading, Analysis,
    ::testing::Values(
        AnalysisCase{"PlainSelect", "SELECT id, name FROM customers WHERE id = 7", kLow, {}},
        AnalysisCase{"NothingButComments", "-- a note\n/* another */", kLow, {}},
        AnalysisCase{"EmptyText", "", kLow, {}},
        AnalysisCase{"TurkishNames", "SELECT ad FROM müşteriler WHERE şehir = 'İzmir'", kLow, {}},
        AnalysisCase{"SelectStar", "SELECT * FROM customers", kLow, {"select-star"}},
        AnalysisCase{"SelectDistinctStar", "select distinct * from t", kLow, {"select-star"}},
        AnalysisCase{"SelectTableStar", "SELECT c.* FROM customers c", kLow, {"select-star"}},
        AnalysisCase{"StarAfterAColumn", "SELECT id, * FROM t", kLow, {"select-star"}},
        AnalysisCase{"StarInParentheses", "(SELECT * FROM t)", kLow, {"select-star"}},
        AnalysisCase{"CountStarAndProductAreNoSelectStar", "SELECT count(*), a * 2 FROM t", kLow, {}},
        AnalysisCase{"KeywordsInAString", "SELECT 'DROP TABLE users; DELETE FROM t' AS note", kLow, {}},
        AnalysisCase{"KeywordsInNames", "SELECT \"drop\", [delete], `truncate` FROM \"pragma\"", kLow, {}},
        AnalysisCase{"KeywordsInAComment", "SELECT a FROM t /* DROP TABLE t */ -- DELETE FROM t", kLow, {}},
        AnalysisCase{"SemicolonInAComment", "SELECT 1 /* ; DROP TABLE users */", kLow, {}},
        AnalysisCase{"EmptyStatementsAfterTheEnd", "SELECT 1;; ; -- done", kLow, {}},
        AnalysisCase{"VacuumAlone", "VACUUM", kLow, {}}),
    [](const auto& info) { return info.param.name; });

// A DELETE or UPDATE is High unless it has a WHERE of its own. One in a comment, a quoted name, a
// common table expression or a subquery does not count, and neither does the ON of a join. With
// its own WHERE the statement falls to Moderate, and data-change takes the place of the
// missing-WHERE code instead of joining it: "DELETE FROM customers" gives delete-without-where
// alone, and adding "WHERE id = 7" gives data-change alone. EXPLAIN ANALYZE does not lower the
// level, because it executes the statement it explains.
INSTANTIATE_TEST_SUITE_P(
    WithoutWhere, Analysis,
    ::testing::Values(
        AnalysisCase{"Delete", "DELETE FROM customers", kHigh, {"delete-without-where"}},
        AnalysisCase{"DeleteInLowerCase", "delete from customers", kHigh, {"delete-without-where"}},
        AnalysisCase{"WhereInALineComment", "DELETE FROM t -- WHERE id = 1", kHigh, {"delete-without-where"}},
        AnalysisCase{"WhereInABlockComment", "DELETE FROM t /* WHERE id = 1 */", kHigh, {"delete-without-where"}},
        AnalysisCase{"WhereAsAQuotedName", "DELETE FROM \"where\"", kHigh, {"delete-without-where"}},
        AnalysisCase{"WhereOnlyInACommonTableExpression",
                     "WITH old AS (SELECT id FROM orders WHERE placed < '2020-01-01') DELETE FROM orders",
                     kHigh,
                     {"delete-without-where"}},
        AnalysisCase{
            "WhereOnlyInASubquery",
            "UPDATE accounts SET balance = (SELECT sum(amount) FROM ledger WHERE ledger.account = accounts.id)",
            kHigh,
            {"update-without-where"}},
        AnalysisCase{"UpdateJoinedWithoutWhere",
                     "UPDATE t SET a = u.a FROM u JOIN v ON u.id = v.id",
                     kHigh,
                     {"update-without-where"}},
        AnalysisCase{"ExplainAnalyzeRunsIt", "EXPLAIN ANALYZE DELETE FROM t", kHigh, {"delete-without-where"}},
        AnalysisCase{"DeleteWithWhere", "DELETE FROM customers WHERE id = 7", kModerate, {"data-change"}},
        AnalysisCase{"CommonTableExpressionAndWhere",
                     "WITH old AS (SELECT id FROM t) DELETE FROM t WHERE id IN (SELECT id FROM old)",
                     kModerate,
                     {"data-change"}},
        AnalysisCase{"UpdateWithWhere", "UPDATE accounts SET balance = 0 WHERE id = 3", kModerate, {"data-change"}},
        AnalysisCase{"DeleteUsing", "DELETE FROM t USING u WHERE t.id = u.id", kModerate, {"data-change"}}),
    [](const auto& info) { return info.param.name; });

// A condition is High only when it is true whatever the row holds. In "id = 5 OR 1 = 1" the true
// side decides; in "id = 5 AND 1 = 1" the open side does, so it stays data-change. Names compare
// without letter case (x=X), strings with it ('a'='A' is not true). Two calls or two parameters
// may give different values, so equal spelling proves nothing there. In "(a) = (b)" the first and
// last parentheses are not a pair and must not be stripped as one. RETURNING and LIMIT end the
// condition, so the 1 of LIMIT 1 is no truth.
INSTANTIATE_TEST_SUITE_P(
    WhereAlwaysTrue, Analysis,
    ::testing::Values(
        AnalysisCase{"OneEqualsOne", "DELETE FROM t WHERE 1=1", kHigh, {"where-always-true"}},
        AnalysisCase{"One", "DELETE FROM t WHERE 1", kHigh, {"where-always-true"}},
        AnalysisCase{"True", "UPDATE t SET a = 1 WHERE TRUE", kHigh, {"where-always-true"}},
        AnalysisCase{"EqualStrings", "DELETE FROM t WHERE 'a'='a'", kHigh, {"where-always-true"}},
        AnalysisCase{"NameEqualsItself", "UPDATE t SET a = 1 WHERE x=X", kHigh, {"where-always-true"}},
        AnalysisCase{"QualifiedNameEqualsItself", "DELETE FROM t WHERE t.id = t.id", kHigh, {"where-always-true"}},
        AnalysisCase{"InParentheses", "DELETE FROM t WHERE ((1 = 1))", kHigh, {"where-always-true"}},
        AnalysisCase{"OrWithATruth", "DELETE FROM t WHERE id = 5 OR 1 = 1", kHigh, {"where-always-true"}},
        AnalysisCase{"AllTrue", "DELETE FROM t WHERE 2 > 1 AND NOT 0 AND 'x' <> 'y'", kHigh, {"where-always-true"}},
        AnalysisCase{"IsItself", "DELETE FROM t WHERE a IS a RETURNING id", kHigh, {"where-always-true"}},
        AnalysisCase{"Zero", "DELETE FROM t WHERE 0", kModerate, {"data-change"}},
        AnalysisCase{"DifferentStrings", "DELETE FROM t WHERE 'a'='b'", kModerate, {"data-change"}},
        AnalysisCase{"StringsDifferInCase", "DELETE FROM t WHERE 'a'='A'", kModerate, {"data-change"}},
        AnalysisCase{"TwoColumns", "DELETE FROM t WHERE x = y", kModerate, {"data-change"}},
        AnalysisCase{"AndWithATruth", "DELETE FROM t WHERE id = 5 AND 1 = 1", kModerate, {"data-change"}},
        AnalysisCase{"CallsMayDiffer", "DELETE FROM t WHERE random() = random()", kModerate, {"data-change"}},
        AnalysisCase{"ParametersMayDiffer", "DELETE FROM t WHERE ? = ?", kModerate, {"data-change"}},
        AnalysisCase{"TwoParenthesizedSides", "DELETE FROM t WHERE (a) = (b)", kModerate, {"data-change"}},
        AnalysisCase{"IsNotItself", "DELETE FROM t WHERE a IS NOT a", kModerate, {"data-change"}},
        AnalysisCase{"TruthAfterTheCondition", "DELETE FROM t WHERE id = 4 LIMIT 1", kModerate, {"data-change"}}),
    [](const auto& info) { return info.param.name; });

// The object can matter as much as the verb: DROP INDEX is only Moderate, DROP USER is
// access-control rather than drop, and VACUUM turns High with INTO. load_extension counts when
// called, not as a column name. The UPDATE inside a MERGE or an ON CONFLICT clause belongs to that
// statement, so its lack of a WHERE is not reported. For insert-without-columns, the parentheses
// after the table must hold column names: "INTO t (SELECT a FROM u)" still lacks them, "INTO t AS
// x (a)" has them, and DEFAULT VALUES needs none.
INSTANTIATE_TEST_SUITE_P(
    Statements, Analysis,
    ::testing::Values(
        AnalysisCase{"DropTable", "DROP TABLE customers", kHigh, {"drop"}},
        AnalysisCase{"DropView", "drop view if exists v", kHigh, {"drop"}},
        AnalysisCase{"DropDatabase", "DROP DATABASE shop", kHigh, {"drop"}},
        AnalysisCase{"DropSchema", "DROP SCHEMA sales CASCADE", kHigh, {"drop"}},
        AnalysisCase{"DropTrigger", "DROP TRIGGER audit", kHigh, {"drop"}},
        AnalysisCase{"DropTemporaryTable", "DROP TEMPORARY TABLE scratch", kHigh, {"drop"}},
        AnalysisCase{"DropIndex", "DROP INDEX customers_by_name", kModerate, {"drop-index"}},
        AnalysisCase{"Truncate", "TRUNCATE TABLE logs", kHigh, {"truncate"}},
        AnalysisCase{"Attach", "ATTACH DATABASE 'other.db' AS other", kHigh, {"database-control"}},
        AnalysisCase{"Detach", "DETACH other", kHigh, {"database-control"}},
        AnalysisCase{"Pragma", "PRAGMA writable_schema = ON", kHigh, {"database-control"}},
        AnalysisCase{"VacuumInto", "VACUUM INTO '/tmp/copy.db'", kHigh, {"database-control"}},
        AnalysisCase{"LoadExtension", "SELECT load_extension('/tmp/x.so')", kHigh, {"database-control"}},
        AnalysisCase{"LoadExtensionAsAName", "SELECT load_extension FROM settings", kLow, {}},
        AnalysisCase{"Grant", "GRANT SELECT ON t TO reporter", kHigh, {"access-control"}},
        AnalysisCase{"Revoke", "REVOKE ALL ON t FROM reporter", kHigh, {"access-control"}},
        AnalysisCase{"CreateUser", "CREATE USER bob IDENTIFIED BY 'x'", kHigh, {"access-control"}},
        AnalysisCase{"AlterRole", "ALTER ROLE admin WITH SUPERUSER", kHigh, {"access-control"}},
        AnalysisCase{"DropUser", "DROP USER bob", kHigh, {"access-control"}},
        AnalysisCase{"Begin", "BEGIN IMMEDIATE", kModerate, {"transaction-control"}},
        AnalysisCase{"Commit", "COMMIT", kModerate, {"transaction-control"}},
        AnalysisCase{"End", "END TRANSACTION", kModerate, {"transaction-control"}},
        AnalysisCase{"Rollback", "ROLLBACK TO before_import", kModerate, {"transaction-control"}},
        AnalysisCase{"Savepoint", "SAVEPOINT before_import", kModerate, {"transaction-control"}},
        AnalysisCase{"Release", "RELEASE before_import", kModerate, {"transaction-control"}},
        AnalysisCase{"StartTransaction", "START TRANSACTION", kModerate, {"transaction-control"}},
        AnalysisCase{"CreateTable", "CREATE TABLE t (id INTEGER PRIMARY KEY)", kModerate, {"schema-change"}},
        AnalysisCase{"CreateIndex", "CREATE UNIQUE INDEX i ON t (a)", kModerate, {"schema-change"}},
        AnalysisCase{"AlterTable", "ALTER TABLE t ADD COLUMN c TEXT", kModerate, {"schema-change"}},
        AnalysisCase{"CreateTableFromSelectStar",
                     "CREATE TABLE copy AS SELECT * FROM t",
                     kModerate,
                     {"schema-change", "select-star"}},
        AnalysisCase{"Insert", "INSERT INTO t (a, b) VALUES (1, 2)", kModerate, {"data-change"}},
        AnalysisCase{"Replace", "REPLACE INTO t (a) VALUES (1)", kModerate, {"data-change"}},
        AnalysisCase{"Merge",
                     "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a",
                     kModerate,
                     {"data-change"}},
        AnalysisCase{"Upsert", "UPSERT INTO t (a) VALUES (1)", kModerate, {"data-change"}},
        AnalysisCase{"InsertOnConflictUpdate",
                     "INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET b = 2",
                     kModerate,
                     {"data-change"}},
        AnalysisCase{"InsertWithoutColumns",
                     "INSERT INTO t VALUES (1, 2)",
                     kModerate,
                     {"data-change", "insert-without-columns"}},
        AnalysisCase{"InsertOrReplaceSelectStar",
                     "INSERT OR REPLACE INTO main.t SELECT * FROM u",
                     kModerate,
                     {"data-change", "select-star", "insert-without-columns"}},
        AnalysisCase{"InsertAParenthesizedQuery",
                     "INSERT INTO t (SELECT a FROM u)",
                     kModerate,
                     {"data-change", "insert-without-columns"}},
        AnalysisCase{"InsertDefaultValues", "INSERT INTO t DEFAULT VALUES", kModerate, {"data-change"}},
        AnalysisCase{"InsertWithAnAliasAndColumns", "INSERT INTO t AS x (a) VALUES (1)", kModerate, {"data-change"}}),
    [](const auto& info) { return info.param.name; });

// The level is the highest of any statement: SELECT 1 is Low and DROP TABLE t is High, so the text
// is High. several-statements alone makes two plain SELECTs Moderate. Semicolons inside a
// trigger's BEGIN and END do not split it, yet its body is still judged, so a bare DELETE there
// makes the trigger High. The END of a CASE must not close the body; otherwise the trigger's real
// END could pass for a statement and add transaction-control. A BEGIN that opens a statement of
// its own is a transaction, so "BEGIN; DELETE FROM t; COMMIT;" counts as three.
INSTANTIATE_TEST_SUITE_P(
    SeveralStatements, Analysis,
    ::testing::Values(
        AnalysisCase{"TwoSelects", "SELECT 1; SELECT 2", kModerate, {"several-statements"}},
        AnalysisCase{"TakesTheHighestLevel", "SELECT 1; DROP TABLE t;", kHigh, {"drop", "several-statements"}},
        AnalysisCase{"LineCommentHidesTheNextLine",
                     "SELECT 1 -- harmless\n; DROP TABLE users",
                     kHigh,
                     {"drop", "several-statements"}},
        AnalysisCase{"InATransaction",
                     "BEGIN; DELETE FROM t; COMMIT;",
                     kHigh,
                     {"delete-without-where", "several-statements", "transaction-control"}},
        AnalysisCase{"TriggerBodyIsOneStatement",
                     "CREATE TRIGGER log_insert AFTER INSERT ON orders BEGIN INSERT INTO log (id) VALUES (new.id); "
                     "UPDATE totals SET n = n + 1 WHERE id = 1; END;",
                     kModerate,
                     {"schema-change", "data-change"}},
        AnalysisCase{"TriggerBodyDeletesEverything",
                     "CREATE TEMP TRIGGER wipe AFTER INSERT ON t BEGIN DELETE FROM audit; END",
                     kHigh,
                     {"delete-without-where", "schema-change"}},
        AnalysisCase{"TriggerBodyWithCaseEnd",
                     "CREATE TRIGGER t1 AFTER UPDATE ON t BEGIN UPDATE u SET a = CASE WHEN new.a THEN 1 END "
                     "WHERE id = new.id; END; SELECT 2",
                     kModerate,
                     {"several-statements", "schema-change", "data-change"}},
        AnalysisCase{"StatementAfterATrigger",
                     "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END; DROP TABLE t",
                     kHigh,
                     {"drop", "several-statements", "schema-change"}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    HiddenAndUnreadable, Analysis,
    ::testing::Values(
        AnalysisCase{"RightToLeftOverrideInAString", "SELECT 'abc\u202Edef'", kHigh, {"hidden-characters"}},
        AnalysisCase{"ZeroWidthSpaceInAComment", "SELECT 1 -- \u200B", kHigh, {"hidden-characters"}},
        AnalysisCase{"ByteOrderMarkFirst", "\uFEFFSELECT 1", kHigh, {"hidden-characters"}},
        AnalysisCase{"ZeroWidthInsideAKeyword", "DEL\u200BETE FROM t", kHigh, {"hidden-characters"}},
        AnalysisCase{"NulBeforeASecondStatement",
                     withNul("SELECT 1", "; DROP TABLE t"),
                     kHigh,
                     {"drop", "several-statements", "hidden-characters"}},
        AnalysisCase{"UnterminatedString", "SELECT 'abc", kModerate, {"unreadable"}},
        AnalysisCase{"UnterminatedQuotedName", "SELECT \"abc", kModerate, {"unreadable"}},
        AnalysisCase{"UnterminatedBracketName", "SELECT [abc", kModerate, {"unreadable"}},
        AnalysisCase{"UnterminatedBlob", "SELECT x'ab", kModerate, {"unreadable"}},
        AnalysisCase{"UnterminatedComment", "SELECT 1 /* note", kModerate, {"unreadable"}},
        AnalysisCase{"UnterminatedCommentAfterADrop", "DROP TABLE t /* later", kHigh, {"drop", "unreadable"}}),
    [](const auto& info) { return info.param.name; });

// An analyser reused from text to text answers as a fresh one does: nothing
// of one text's tokens is left for the next.
TEST(AnalyserReuse, AnswersEachTextAsAFreshAnalyserDoes) {
    // The order sets a text that leaves much behind before one that would show it: three
    // statements before a single SELECT, and a trigger body without its END before a plain DELETE.
    // The list also mixes several levels and includes the empty text.
    const std::vector<std::string> texts = {
        "DELETE FROM t",  "SELECT 1; SELECT 2; SELECT 3", "SELECT 1", "CREATE TRIGGER x AFTER INSERT ON t BEGIN",
        "DELETE FROM t;", "UPDATE t SET a = 1 WHERE 1",   "",         "SELECT 'open"};
    // It must live outside both loops; declared inside, each text would meet a fresh analyser and
    // the test could not fail.
    sqltext::Analyser reused;
    // The second round lets the open string that ends the list come before its first text, a
    // pairing one round would never reach.
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : texts) EXPECT_EQ(reused.analyse(text), sqltext::analyse(text)) << text;
}

// Each level's code names it and reads back to it; any other code is none.
TEST(LevelCodes, ReadBackToTheirLevel) {
    // levelOfCode gives an optional, and an empty one equals no level, so a code that is not read
    // back fails here as well as one read as the wrong level.
    for (Level level : {Level::Low, Level::Moderate, Level::High})
        EXPECT_EQ(sqltext::levelOfCode(sqltext::codeOf(level)), level);
    // The round trip would still hold if a code were renamed in both directions, so one spelling
    // is fixed here.
    EXPECT_EQ(sqltext::codeOf(Level::High), "high");
    // These rule out loose matching: "High" would pass if letter case were ignored, and "highest"
    // if a matching beginning were enough.
    for (std::string_view other : {"", "High", "medium", "highest"})
        EXPECT_FALSE(sqltext::levelOfCode(other).has_value()) << other;
}

}  // namespace
}  // namespace velmarin
