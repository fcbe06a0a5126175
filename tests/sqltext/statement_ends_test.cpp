// Where statements end, checked against SQLite's own sqlite3_complete(): a
// semicolon ends a statement except inside a trigger's body, which ends
// only at "END;".

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <string>

#include "sqltext/statement_ends.hpp"

namespace velmarin {
namespace {

struct EndsCase {
    std::string name;
    std::string text;
    int ends;  // semicolons that end a statement
    friend void PrintTo(const EndsCase& c, std::ostream* out) { *out << c.name; }
};

class StatementEnds : public ::testing::TestWithParam<EndsCase> {};

TEST_P(StatementEnds, EndWhereSQLiteEndsThem) {
    const EndsCase& c = GetParam();
    sqltext::StatementEnds ends;
    sqltext::Tokenizer tokenizer(c.text);
    sqltext::Token token;
    int ended = 0;
    while (tokenizer.next(token)) {
        sqltext::Keyword keyword =
            token.kind == sqltext::TokenKind::Word ? sqltext::keywordOf(token.text) : sqltext::Keyword::NotAKeyword;
        if (ends.feed(token, keyword)) ++ended;
    }
    EXPECT_EQ(ended, c.ends) << c.text;
    EXPECT_EQ(ends.complete(), sqlite3_complete(c.text.c_str()) != 0) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatementEnds,
    ::testing::Values(
        EndsCase{"NoSemicolon", "SELECT 1", 0}, EndsCase{"OneStatement", "SELECT 1;", 1},
        EndsCase{"Two", "SELECT 1; SELECT 2;", 2}, EndsCase{"OnlyASemicolon", ";", 1},
        EndsCase{"CommentAfterTheEnd", "SELECT 1; -- done", 1}, EndsCase{"SemicolonInALineComment", "SELECT 1 -- ;", 0},
        EndsCase{"SemicolonInAString", "SELECT ';'", 0}, EndsCase{"OnlyAComment", "/* ; */", 0},
        EndsCase{"UnterminatedComment", "SELECT 1; /* ", 1},
        EndsCase{"Trigger", "CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; SELECT 2; END;", 1},
        EndsCase{"TemporaryTrigger", "create temp trigger t after insert on x begin delete from y; end;", 1},
        EndsCase{"ExplainedTrigger", "EXPLAIN CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; END;", 1},
        EndsCase{"TriggerWithoutItsEnd", "CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1;", 0},
        EndsCase{"TriggerWithoutItsLastSemicolon", "CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; END", 0},
        EndsCase{"CaseEndInATrigger",
                 "CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT CASE WHEN 1 THEN 2 END; END; SELECT 3;", 2},
        EndsCase{"EndInAStringInATrigger", "CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 'END;'; END;", 1},
        EndsCase{"TableNamedTrigger", "CREATE TABLE trigger (a); SELECT 1;", 2},
        EndsCase{"TriggerAfterAStatement", "SELECT 1; CREATE TRIGGER t BEFORE DELETE ON x BEGIN SELECT 1; END;", 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
