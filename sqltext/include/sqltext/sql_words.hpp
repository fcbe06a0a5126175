#pragma once
// Which words of a query are keywords, for writing a query's shape: every
// keyword of SQLite, and the verbs and literals of other databases that the
// risk rules know (TRUNCATE, MERGE, UPSERT, GRANT, REVOKE, SCHEMA, START,
// TRUE, FALSE), in any letter case. Some keywords matter to the shape's
// writing and are told apart.

#include <cstdint>
#include <string_view>

namespace velmarin::sqltext {

enum class SqlWord : std::uint8_t {
    Name,         // not a keyword: a table's, a column's or a function's name
    Keyword,      // any other keyword
    In,           // IN, whose list of literals a shape collapses
    BeforeValue,  // SELECT, WHERE, AND, OR, NOT, CASE, WHEN, THEN, ELSE, BETWEEN, IS, HAVING, ON, LIMIT,
                  // DISTINCT, ALL: a value follows, so a sign right after one belongs to a number
    BeforeTable,  // INTO, TABLE, EXISTS, REFERENCES: a name after one is a table's, not a function's
};

// What word is, whatever its letter case.
SqlWord sqlWordOf(std::string_view word);

constexpr bool isKeyword(SqlWord word) {
    return word != SqlWord::Name;
}

// Whether keyword `word` is also read as a name where its keyword does not
// fit: SQLite's keywords that its grammar falls back to an identifier for
// (ACTION, KEY, REPLACE, ROWS, ...), and the other databases' verbs, which
// SQLite never reads as keywords.
bool mayBeName(std::string_view word);

}  // namespace velmarin::sqltext
