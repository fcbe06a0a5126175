#pragma once
// A statement as the rules read it: its tokens without comments and spacing,
// each with the keyword it spells.

#include <cstddef>
#include <span>
#include <string_view>

#include "sqltext/finding.hpp"
#include "sqltext/keyword.hpp"
#include "sqltext/token.hpp"

namespace velmarin::sqltext {

struct StatementToken {
    std::string_view text;
    TokenKind kind = TokenKind::Other;
    Keyword keyword = Keyword::NotAKeyword;  // for anything but a word
    bool endsStatement = false;              // a semicolon that ends its statement, not one inside a trigger's body

    bool is(Keyword word) const { return keyword == word; }
    bool isOperator(char c) const { return kind == TokenKind::Operator && text.size() == 1 && text[0] == c; }
};

using StatementTokens = std::span<const StatementToken>;

// What one statement does that a reviewer should know: the findings of its
// leading verb (DELETE without WHERE, DROP, PRAGMA ...), and for a trigger,
// those of the statements in its body.
Findings findingsOfStatement(StatementTokens statement);

// What any part of a text may hold, whatever its statement does: SELECT *
// and calls of load_extension().
Findings findingsAnywhere(StatementTokens tokens);

// Whether a condition holds for every row by its form alone: 1, TRUE,
// 1=1, 'a'='a', x=x, NOT 0, and OR of any such (id = 5 OR 1=1).
bool isAlwaysTrue(StatementTokens condition);

// Where the first token at the nesting depth of tokens[from] that
// satisfies holds is, or tokens.size() when there is none. Parentheses nest;
// a closing one without its opening one is passed over.
template <typename Predicate>
std::size_t findTopLevel(StatementTokens tokens, std::size_t from, Predicate holds) {
    int depth = 0;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (depth == 0 && holds(tokens[i])) return i;
        if (tokens[i].isOperator('('))
            ++depth;
        else if (tokens[i].isOperator(')') && depth > 0)
            --depth;
    }
    return tokens.size();
}

}  // namespace velmarin::sqltext
