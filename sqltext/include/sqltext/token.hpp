#pragma once
// A query text as SQLite's tokenizer sees it: words, quoted names, string and
// blob literals, numbers, variables, operators, comments, spacing and
// statement ends. Every byte of the text belongs to exactly one token, so the
// tokens laid end to end give the text back; a later step can rewrite a text
// token by token (literals, keywords, spacing) without reading it again.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmarin::sqltext {

enum class TokenKind : std::uint8_t {
    Space,         // spaces, tabs, line ends, form feeds
    LineComment,   // "--" up to (not including) the end of the line
    BlockComment,  // "/* ... */"
    Word,          // a keyword or a bare name: letters, digits, '_', '$' and bytes from 0x80 up
    QuotedName,    // "name", `name` or [name]
    String,        // 'text', with '' for a quote inside
    Blob,          // X'hex digits'
    Number,        // 12, 1.5e3, .5, 0x1F, 1_000
    Variable,      // ?, ?7, :name, @name, $name, #name
    Semicolon,     // ';'
    Operator,      // punctuation and operators: ( ) , . + - * / = == <> != || -> ->> ...
    Other,         // a byte SQLite has no token for, or a number run into a word (12ab)
    Unterminated,  // a string, quoted name, blob or block comment the text ends inside of
};

struct Token {
    TokenKind kind = TokenKind::Other;
    std::string_view text;  // a view into the text that was tokenized

    bool isOperator(char c) const { return kind == TokenKind::Operator && text.size() == 1 && text[0] == c; }
};

// Whether a token carries nothing a statement means: spacing and comments.
constexpr bool isInsignificant(TokenKind kind) {
    return kind == TokenKind::Space || kind == TokenKind::LineComment || kind == TokenKind::BlockComment;
}

// Reads a text one token at a time, with no allocation.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    // Sets token to the next token and answers true, or answers false at the
    // end of the text.
    bool next(Token& token);

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace velmarin::sqltext
