// A text's tokens by SQLite's rules: each kind of token, where it ends, and
// the text given back whole by its tokens.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "sqltext/token.hpp"

namespace velmarin {
namespace {

using sqltext::TokenKind;

const char* nameOf(TokenKind kind) {
    switch (kind) {
        case TokenKind::Space:
            return "Space";
        case TokenKind::LineComment:
            return "LineComment";
        case TokenKind::BlockComment:
            return "BlockComment";
        case TokenKind::Word:
            return "Word";
        case TokenKind::QuotedName:
            return "QuotedName";
        case TokenKind::String:
            return "String";
        case TokenKind::Blob:
            return "Blob";
        case TokenKind::Number:
            return "Number";
        case TokenKind::Variable:
            return "Variable";
        case TokenKind::Semicolon:
            return "Semicolon";
        case TokenKind::Operator:
            return "Operator";
        case TokenKind::Other:
            return "Other";
        case TokenKind::Unterminated:
            return "Unterminated";
    }
    return "?";
}

// A token written as Kind:text, so a failure shows where the tokens differ.
std::vector<std::string> tokensOf(std::string_view text) {
    std::vector<std::string> tokens;
    sqltext::Tokenizer tokenizer(text);
    sqltext::Token token;
    while (tokenizer.next(token)) tokens.push_back(std::string(nameOf(token.kind)) + ":" + std::string(token.text));
    return tokens;
}

struct TokenCase {
    std::string name;
    std::string text;
    std::vector<std::string> tokens;
    friend void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, AreReadBySQLitesRules) {
    EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Tokens,
    ::testing::Values(
        TokenCase{"WordsAndSpacing",
                  "SELECT a_1,\tb$2",
                  {"Word:SELECT", "Space: ", "Word:a_1", "Operator:,", "Space:\t", "Word:b$2"}},
        TokenCase{"NamesInUtf8", "şehir=İzmir", {"Word:şehir", "Operator:=", "Word:İzmir"}},
        TokenCase{"StringWithADoubledQuote", "'it''s'x", {"String:'it''s'", "Word:x"}},
        TokenCase{"TwoStringsSideBySide", "'a' 'b'", {"String:'a'", "Space: ", "String:'b'"}},
        TokenCase{
            "QuotedNames", "\"a\"\"b\"`c``d`[e\"]", {"QuotedName:\"a\"\"b\"", "QuotedName:`c``d`", "QuotedName:[e\"]"}},
        TokenCase{"BracketNameEndsAtItsFirstClose", "[a]]", {"QuotedName:[a]", "Other:]"}},
        TokenCase{"LineCommentEndsBeforeTheLineEnd",
                  "a -- b 'c\nd",
                  {"Word:a", "Space: ", "LineComment:-- b 'c", "Space:\n", "Word:d"}},
        TokenCase{"LineCommentToTheEnd", "-- last", {"LineComment:-- last"}},
        TokenCase{"BlockComment", "/* a\n'b */c", {"BlockComment:/* a\n'b */", "Word:c"}},
        TokenCase{
            "BlockCommentsDoNotNest", "/* /* */ */", {"BlockComment:/* /* */", "Space: ", "Operator:*", "Operator:/"}},
        TokenCase{"Numbers",
                  "1 1.5e3 .5 0x1F 1_000 2E-7 3.",
                  {"Number:1", "Space: ", "Number:1.5e3", "Space: ", "Number:.5", "Space: ", "Number:0x1F",
                   "Space: ", "Number:1_000", "Space: ", "Number:2E-7", "Space: ", "Number:3."}},
        TokenCase{"NumberRunIntoAWord", "12ab 1e 1_", {"Other:12ab", "Space: ", "Other:1e", "Space: ", "Other:1_"}},
        TokenCase{"MemberAfterANumber", "t.a", {"Word:t", "Operator:.", "Word:a"}},
        TokenCase{
            "Blobs", "X'0aF1' x'0g' X'abc'", {"Blob:X'0aF1'", "Space: ", "Other:x'0g'", "Space: ", "Other:X'abc'"}},
        TokenCase{"Variables",
                  "? ?12 :name @p $v #x",
                  {"Variable:?", "Space: ", "Variable:?12", "Space: ", "Variable::name", "Space: ", "Variable:@p",
                   "Space: ", "Variable:$v", "Space: ", "Variable:#x"}},
        TokenCase{
            "Operators",
            "<> != == || ->> -> <= >> - / ! ::",
            {"Operator:<>",  "Space: ", "Operator:!=", "Space: ", "Operator:==", "Space: ", "Operator:||", "Space: ",
             "Operator:->>", "Space: ", "Operator:->", "Space: ", "Operator:<=", "Space: ", "Operator:>>", "Space: ",
             "Operator:-",   "Space: ", "Operator:/",  "Space: ", "Other:!",     "Space: ", "Other::",     "Other::"}},
        TokenCase{"Semicolons", "a;;b", {"Word:a", "Semicolon:;", "Semicolon:;", "Word:b"}},
        TokenCase{"UnterminatedString", "a 'b''", {"Word:a", "Space: ", "Unterminated:'b''"}},
        TokenCase{"UnterminatedName", "\"b", {"Unterminated:\"b"}},
        TokenCase{"UnterminatedBracket", "[b", {"Unterminated:[b"}},
        TokenCase{"UnterminatedComment", "a /* b *", {"Word:a", "Space: ", "Unterminated:/* b *"}},
        TokenCase{"UnterminatedBlob", "x'ab", {"Unterminated:x'ab"}}),
    [](const auto& info) { return info.param.name; });

// Every byte belongs to one token: laid end to end, the tokens give back the
// text, whatever bytes it holds.
TEST(TokenizerCoverage, TokensGiveBackTheWholeText) {
    const std::string alphabet = std::string("abXx019_$.eE+-*/=<>!|;:?@#'\"`[]() \n\t\x80\xE2", 37) + '\0';
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int i = 0; i < 24; ++i) text.push_back(alphabet[pick(random)]);
        std::string joined;
        sqltext::Tokenizer tokenizer(text);
        sqltext::Token token;
        while (tokenizer.next(token)) {
            ASSERT_FALSE(token.text.empty()) << text;
            joined.append(token.text);
        }
        ASSERT_EQ(joined, text);
    }
}

}  // namespace
}  // namespace velmarin
