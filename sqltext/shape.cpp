#include "sqltext/shape.hpp"

#include <xxhash.h>

#include <initializer_list>

#include "spelling_table.hpp"

namespace velmarin::sqltext {
namespace {

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Whether `text` spells `word` (lower case) in any letter case.
bool spells(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i]) != word[i]) return false;
    }
    return true;
}

bool spellsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (spells(text, word)) return true;
    }
    return false;
}

}  // namespace

std::uint64_t shapeIdOf(std::string_view shapeText) {
    return XXH3_64bits(shapeText.data(), shapeText.size());
}

const Shape& Shaper::shapeOf(std::string_view query) {
    pieces_.clear();
    Tokenizer tokenizer(query);
    Token token;
    while (tokenizer.next(token)) addToken(token);
    write();
    return shape_;
}

void Shaper::addToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::Space:
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            return;
        case TokenKind::String:
        case TokenKind::Blob:
        case TokenKind::Variable:
            add(PieceKind::Literal, token.text);
            return;
        case TokenKind::Number:
            if (signsNumber())
                pieces_.back().kind = PieceKind::Literal;
            else
                add(PieceKind::Literal, token.text);
            return;
        case TokenKind::Word: {
            const SqlWord word = sqlWordOf(token.text);
            add(isKeyword(word) ? PieceKind::Keyword : PieceKind::Name, token.text, word);
            return;
        }
        case TokenKind::QuotedName:
            add(PieceKind::Name, token.text);
            return;
        case TokenKind::Semicolon:
            add(PieceKind::Semicolon, token.text);
            return;
        case TokenKind::Operator:
            if (token.text.size() == 1) {
                switch (token.text[0]) {
                    case '(':
                        add(PieceKind::Open, token.text);
                        return;
                    case ')':
                        collapseLiteralList();
                        add(PieceKind::Close, token.text);
                        return;
                    case ',':
                        add(PieceKind::Comma, token.text);
                        return;
                    case '.':
                        add(PieceKind::Dot, token.text);
                        return;
                    case '+':
                    case '-':
                        add(PieceKind::Sign, token.text);
                        return;
                    default:
                        break;
                }
            }
            add(PieceKind::Operator, token.text);
            return;
        case TokenKind::Other:
        case TokenKind::Unterminated:
            add(PieceKind::Written, token.text);
            return;
    }
}

void Shaper::add(PieceKind kind, std::string_view text, SqlWord word) {
    pieces_.push_back(Piece{text, kind, word});
}

// Whether the last piece is the sign of a number that follows: a + or - where
// a value starts (first, after "(", ",", an operator, another sign or a
// keyword a value follows). After a name, a literal, ")" or any other
// keyword it may be a subtraction, which stays apart ("a - 5" is "a - ?").
bool Shaper::signsNumber() const {
    const std::size_t count = pieces_.size();
    if (count == 0 || pieces_[count - 1].kind != PieceKind::Sign) return false;
    if (count == 1) return true;
    const Piece& before = pieces_[count - 2];
    switch (before.kind) {
        case PieceKind::Open:
        case PieceKind::Comma:
        case PieceKind::Sign:
        case PieceKind::Operator:
        case PieceKind::Semicolon:
            return true;
        case PieceKind::Keyword:
            return before.word == SqlWord::BeforeValue;
        default:
            return false;
    }
}

// Called before a ")" is added: when the pieces end with IN, "(" and
// literals separated by commas, only the first literal is kept, so that
// "IN (1, 2, 3)" and "IN (4)" both become "IN (?)".
void Shaper::collapseLiteralList() {
    std::size_t first = pieces_.size();
    if (first == 0 || pieces_[first - 1].kind != PieceKind::Literal) return;
    --first;
    while (first >= 2 && pieces_[first - 1].kind == PieceKind::Comma && pieces_[first - 2].kind == PieceKind::Literal)
        first -= 2;
    if (first < 2 || pieces_[first - 1].kind != PieceKind::Open || pieces_[first - 2].word != SqlWord::In) return;
    pieces_.resize(first + 1);
}

// Whether the shape reads better with a space before pieces_[at]: none inside
// parentheses' edges, before a comma, around a dot, before a semicolon, and
// between a function's name and its arguments ("count(*)"). A name after
// INTO, TABLE, EXISTS or REFERENCES (dotted or not) is a table's, and its
// column list stands apart: "INSERT INTO orders (id, status)".
bool Shaper::spaceBefore(std::size_t at) const {
    const Piece& before = pieces_[at - 1];
    const Piece& piece = pieces_[at];
    if (before.kind == PieceKind::Open) return false;
    // Written pieces keep their space after a dot, so that the shape reads
    // as the same tokens again: ".12ab" would be one token, ". 12ab" two.
    if (before.kind == PieceKind::Dot) return piece.kind == PieceKind::Written;
    switch (piece.kind) {
        case PieceKind::Close:
        case PieceKind::Comma:
        case PieceKind::Dot:
        case PieceKind::Semicolon:
            return false;
        case PieceKind::Open: {
            if (before.kind != PieceKind::Name) return true;
            std::size_t nameStart = at - 1;
            while (nameStart >= 2 && pieces_[nameStart - 1].kind == PieceKind::Dot &&
                   pieces_[nameStart - 2].kind == PieceKind::Name)
                nameStart -= 2;
            return nameStart >= 1 && pieces_[nameStart - 1].word == SqlWord::BeforeTable;
        }
        default:
            return true;
    }
}

// Whether the keyword pieces_[at] stands where SQLite reads it as a name
// (a column "action", a table "key", a function "replace"), so that the
// shape keeps it as written. Only places where no such keyword's own
// meaning fits count: next to a dot, after a comma or "(", an operator, or
// a keyword a name or a value follows. The keywords that are values or
// operators there (CAST, RAISE, CURRENT_TIME, LIKE, ...) stay keywords, and
// so does any other place, the upper case as before.
bool Shaper::readAsName(std::size_t at, std::size_t end) const {
    const Piece& piece = pieces_[at];
    if (!mayBeName(piece.text) ||
        spellsOneOf(piece.text, {"cast", "raise", "current_date", "current_time", "current_timestamp", "like", "glob",
                                 "regexp", "match", "materialized", "with"})) {
        return false;
    }
    const Piece* next = at + 1 < end ? &pieces_[at + 1] : nullptr;
    if (next != nullptr && next->kind == PieceKind::Dot) return true;
    if (at == 0) return false;
    const Piece& before = pieces_[at - 1];
    switch (before.kind) {
        case PieceKind::Dot:
        case PieceKind::Comma:
        case PieceKind::Operator:
            return true;
        case PieceKind::Open:
            // RAISE(IGNORE), OVER (PARTITION BY ...)
            return !(at >= 2 && spells(pieces_[at - 2].text, "raise")) && !spells(piece.text, "partition");
        case PieceKind::Keyword:
            if (spellsOneOf(before.text, {"select", "distinct", "from", "join", "into", "set", "where", "by", "as"})) {
                return true;
            }
            // ON UPDATE CASCADE, ON CONFLICT, AND CURRENT ROW
            if (spells(before.text, "update")) return !(at >= 2 && spells(pieces_[at - 2].text, "on"));
            if (spells(before.text, "on")) return !spells(piece.text, "conflict");
            if (spells(before.text, "and")) return next == nullptr || next->kind != PieceKind::Keyword;
            return false;
        default:
            return false;
    }
}

// Writes the pieces into the shape's text, without the semicolons that end
// the text, and gives it its id.
void Shaper::write() {
    std::size_t end = pieces_.size();
    while (end > 0 && pieces_[end - 1].kind == PieceKind::Semicolon) --end;
    // Each keyword read as a name is written as one, spaced as one: all are
    // found before any is changed, since each is found by its neighbours.
    namesAt_.clear();
    for (std::size_t at = 0; at < end; ++at) {
        if (pieces_[at].kind == PieceKind::Keyword && readAsName(at, end)) namesAt_.push_back(at);
    }
    for (std::size_t at : namesAt_) pieces_[at].kind = PieceKind::Name;
    std::string& text = shape_.text;
    text.clear();
    for (std::size_t at = 0; at < end; ++at) {
        if (at > 0 && spaceBefore(at)) text.push_back(' ');
        const Piece& piece = pieces_[at];
        switch (piece.kind) {
            case PieceKind::Literal:
                text.push_back('?');
                break;
            case PieceKind::Keyword:
                for (char c : piece.text) text.push_back(asciiUpper(c));
                break;
            default:
                text.append(piece.text);
                break;
        }
    }
    shape_.id = shapeIdOf(text);
}

Shape shapeOf(std::string_view query) {
    return Shaper().shapeOf(query);
}

}  // namespace velmarin::sqltext
