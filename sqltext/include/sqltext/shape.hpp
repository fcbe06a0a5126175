#pragma once
// The shape of a query text: what is left of it when the values it was
// written with are taken out, so that the queries a program writes from one
// template share one shape ("UPDATE orders SET status = ? WHERE id = ?").
//
// The text is read by the tokenizer of the risk analysis, and the shape is
// its tokens, one space between two of them where the text reads better with
// one, after these rewrites:
// - every literal becomes ?: strings, numbers (with a sign before them where
//   the sign cannot be a subtraction: "= -5", "(-5", ", -5"), blobs and
//   bound parameters (?, ?1, :name, @name, $name);
// - IN followed by a parenthesised list of nothing but literals becomes
//   IN (?), whatever the number of literals;
// - keywords (SQLite's, and the verbs of other databases the risk rules
//   know) are written in upper case; names keep their case, and quoted names
//   their quotes; NULL, TRUE, FALSE and CURRENT_TIMESTAMP are keywords, not
//   literals, since "x IS NULL" asks something else than "x = ?";
// - comments, spacing and the semicolons that end the text are dropped.
// A text the tokenizer cannot read to its end (a string, a quoted name or a
// comment left open) keeps that last unreadable part as it is written, after
// the shape of what comes before it: such a text shares a shape only with
// texts that end the same way, and the reviewer sees the text as written.
// A run of bytes SQLite has no token for (12ab, !) is kept as written too.
// Any bytes give a shape, and the shape of a shape is itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sqltext/sql_words.hpp"
#include "sqltext/token.hpp"

namespace velmarin::sqltext {

struct Shape {
    std::string text;
    std::uint64_t id = 0;  // XXH3 (64 bits, seed 0) of text: equal texts, equal ids

    bool operator==(const Shape&) const = default;
};

// The id of a shape's text.
std::uint64_t shapeIdOf(std::string_view shapeText);

// Finds the shapes of texts one after another, keeping its buffers from text
// to text: many texts cost no allocation beyond the longest one's.
class Shaper {
public:
    // The shape of query, in a buffer of the shaper's own that the next call
    // overwrites.
    const Shape& shapeOf(std::string_view query);

private:
    // What a token of the shape is, as far as writing it needs to know.
    enum class PieceKind : std::uint8_t {
        Literal,    // written ?
        Keyword,    // written in upper case
        Name,       // a bare or quoted name, written as it is
        Open,       // (
        Close,      // )
        Comma,      // ,
        Dot,        // .
        Sign,       // + or -, which may be a number's sign
        Operator,   // any other operator
        Semicolon,  // ;
        Written,    // a token SQLite does not accept, or the unreadable end of the text, written as it is
    };
    struct Piece {
        std::string_view text;  // as the query writes it
        PieceKind kind = PieceKind::Written;
        SqlWord word = SqlWord::Name;  // for a keyword, which one matters
    };

    void addToken(const Token& token);
    void add(PieceKind kind, std::string_view text, SqlWord word = SqlWord::Name);
    bool signsNumber() const;
    void collapseLiteralList();
    bool spaceBefore(std::size_t piece) const;
    bool readAsName(std::size_t piece, std::size_t end) const;
    void write();

    std::vector<Piece> pieces_;
    std::vector<std::size_t> namesAt_;  // the keywords write() reads as names
    Shape shape_;
};

// One text, with buffers of its own.
Shape shapeOf(std::string_view query);

}  // namespace velmarin::sqltext
