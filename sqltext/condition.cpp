#include <charconv>
#include <cstdint>
#include <optional>

#include "sqltext/statement.hpp"

namespace velmarin::sqltext {
namespace {

// Deeper nesting than this is not looked into: a condition that only holds
// when read through more parentheses is left as it is, and a text of
// thousands of nested parentheses costs no more than this many passes.
constexpr int kDeepestNesting = 32;

enum class Comparison : std::uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

bool holds(Comparison comparison, int order) {
    switch (comparison) {
        case Comparison::Equal:
            return order == 0;
        case Comparison::NotEqual:
            return order != 0;
        case Comparison::Less:
            return order < 0;
        case Comparison::LessOrEqual:
            return order <= 0;
        case Comparison::Greater:
            return order > 0;
        case Comparison::GreaterOrEqual:
            return order >= 0;
    }
    return false;
}

std::optional<Comparison> comparisonOf(std::string_view op) {
    if (op == "=" || op == "==") return Comparison::Equal;
    if (op == "<>" || op == "!=") return Comparison::NotEqual;
    if (op == "<") return Comparison::Less;
    if (op == "<=") return Comparison::LessOrEqual;
    if (op == ">") return Comparison::Greater;
    if (op == ">=") return Comparison::GreaterOrEqual;
    return std::nullopt;
}

// A number literal's value: decimal (with '_' between digits) or 0x hex.
std::optional<double> numberValue(const StatementToken& token) {
    if (token.kind != TokenKind::Number) return std::nullopt;
    std::string_view text = token.text;
    if (text.size() > 2 && text[0] == '0' && (text[1] | 0x20) == 'x') {
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return static_cast<double>(value);
    }
    char digits[64];
    std::size_t length = 0;
    for (char c : text) {
        if (c == '_') continue;
        if (length == sizeof digits) return std::nullopt;
        digits[length++] = c;
    }
    double value = 0;
    auto [end, error] = std::from_chars(digits, digits + length, value);
    if (error != std::errc() || end != digits + length) return std::nullopt;
    return value;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] | 0x20) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] | 0x20) : b[i];
        if (x != y) return false;
    }
    return true;
}

// Whether two expressions are written the same way, token for token (names
// in any letter case), with nothing in them that could differ between the
// two sides: no call (random()) and no parameter.
bool sameExpression(StatementTokens a, StatementTokens b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].kind == TokenKind::Variable || a[i].isOperator('(')) return false;
        if (a[i].kind == TokenKind::Word ? !sameWord(a[i].text, b[i].text) : a[i].text != b[i].text) return false;
    }
    return true;
}

// Whether "left comparison right" holds whatever the row.
bool comparisonHolds(StatementTokens left, Comparison comparison, StatementTokens right) {
    if (left.size() == 1 && right.size() == 1) {
        if (auto a = numberValue(left[0]), b = numberValue(right[0]); a && b)
            return holds(comparison, *a < *b ? -1 : (*a > *b ? 1 : 0));
        // Two string literals are equal when they are written alike.
        if (left[0].kind == TokenKind::String && right[0].kind == TokenKind::String &&
            (comparison == Comparison::Equal || comparison == Comparison::NotEqual))
            return holds(comparison, left[0].text == right[0].text ? 0 : 1);
    }
    return sameExpression(left, right) && holds(comparison, 0);
}

// A part of the condition that parentheses enclose whole loses them.
StatementTokens withoutEnclosingParentheses(StatementTokens tokens, int& nesting) {
    while (tokens.size() >= 2 && tokens.front().isOperator('(') && tokens.back().isOperator(')') &&
           nesting < kDeepestNesting) {
        StatementTokens inside = tokens.subspan(1, tokens.size() - 2);
        // The opening parenthesis must close at the very end, not earlier as
        // in "(a) = (b)".
        int depth = 0;
        for (const StatementToken& token : inside) {
            if (token.isOperator('(')) ++depth;
            if (token.isOperator(')') && --depth < 0) return tokens;
        }
        tokens = inside;
        ++nesting;
    }
    return tokens;
}

bool conditionHolds(StatementTokens condition, int nesting);

bool termHolds(StatementTokens term, int nesting) {
    const std::size_t sizeBefore = term.size();
    term = withoutEnclosingParentheses(term, nesting);
    if (term.empty()) return false;
    if (term.size() != sizeBefore) return nesting < kDeepestNesting && conditionHolds(term, nesting);

    if (term.size() == 1) {
        if (term[0].is(Keyword::TrueLiteral)) return true;
        std::optional<double> value = numberValue(term[0]);
        return value && *value != 0;
    }
    if (term.size() == 2 && term[0].is(Keyword::Not)) {
        if (term[1].is(Keyword::FalseLiteral)) return true;
        std::optional<double> value = numberValue(term[1]);
        return value && *value == 0;
    }
    std::size_t at = findTopLevel(term, 0, [](const StatementToken& token) {
        return token.is(Keyword::Is) || (token.kind == TokenKind::Operator && comparisonOf(token.text));
    });
    if (at == term.size()) return false;
    if (term[at].is(Keyword::Is)) {
        bool negated = at + 1 < term.size() && term[at + 1].is(Keyword::Not);
        return comparisonHolds(term.first(at), negated ? Comparison::NotEqual : Comparison::Equal,
                               term.subspan(at + (negated ? 2 : 1)));
    }
    return comparisonHolds(term.first(at), *comparisonOf(term[at].text), term.subspan(at + 1));
}

// Calls check on each part of tokens between the top-level words separator;
// answers whether it held for any part (any == true) or for all (any == false).
template <typename Check>
bool partsHold(StatementTokens tokens, Keyword separator, bool any, Check check) {
    std::size_t start = 0;
    while (true) {
        std::size_t end = findTopLevel(tokens, start, [&](const StatementToken& token) { return token.is(separator); });
        if (check(tokens.subspan(start, end - start)) == any) return any;
        if (end == tokens.size()) return !any;
        start = end + 1;
    }
}

bool conditionHolds(StatementTokens condition, int nesting) {
    return partsHold(condition, Keyword::Or, true, [&](StatementTokens alternative) {
        return partsHold(alternative, Keyword::And, false,
                         [&](StatementTokens term) { return termHolds(term, nesting); });
    });
}

}  // namespace

bool isAlwaysTrue(StatementTokens condition) {
    return conditionHolds(condition, 0);
}

}  // namespace velmarin::sqltext
