/*
 * Cuts SQL text into tokens one after another, each a kind and a view of its bytes, with spaces
 * and comments kept, so that the tokens laid end to end give the text back. Tokenizer::next holds
 * the position and hands it to a Scanner, which picks a rule by the first byte, partly through a
 * table of byte classes, and answers where the token ends; the next call starts there. No text is
 * refused: what fits no rule becomes Other and what is never closed becomes Unterminated.
 */
#include "sqltext/token.hpp"

#include <array>
#include <cstdint>

namespace velmarin::sqltext {
namespace {

// What each byte can be, as bits, looked up once per byte.
enum ByteClass : std::uint8_t {
    kSpace = 1,         // spaces, tabs, line ends, form feeds
    kNameStart = 2,     // letters, '_' and bytes from 0x80 up: a name may be any UTF-8 text
    kNameContinue = 4,  // what may start a name, digits and '$'
    kDigit = 8,
    kHexDigit = 16,
};

// Built at compile time. A byte may carry several bits: 'a' gets 2 + 4 + 16 = 22 and '7' gets 4 +
// 8 + 16 = 28. A vertical tab or a zero byte gets none and ends up as Other.
constexpr std::array<std::uint8_t, 256> kClassOf = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        const bool nameStart = letter || c == '_' || c >= 0x80;
        std::uint8_t bits = 0;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') bits |= kSpace;
        if (nameStart) bits |= kNameStart;
        if (nameStart || digit || c == '$') bits |= kNameContinue;
        if (digit) bits |= kDigit;
        if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) bits |= kHexDigit;
        classes[static_cast<std::size_t>(c)] = bits;
    }
    return classes;
}();

// True when the byte has at least one of the bits. Where char is signed, a byte from 0x80 up would
// be a negative index without the cast.
constexpr bool hasClass(char c, std::uint8_t bits) {
    return (kClassOf[static_cast<unsigned char>(c)] & bits) != 0;
}

constexpr bool isDigit(char c) {
    return hasClass(c, kDigit);
}

constexpr bool isHexDigit(char c) {
    return hasClass(c, kHexDigit);
}

constexpr bool startsName(char c) {
    return hasClass(c, kNameStart);
}

constexpr bool continuesName(char c) {
    return hasClass(c, kNameContinue);
}

constexpr bool isSpace(char c) {
    return hasClass(c, kSpace);
}

// Reads tokens from one text; each scan starts at the token's first byte and
// answers the position just past its end, setting kind when it is not the
// kind the caller assumed.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Needs at to be inside the text, as text_[at] is read unchecked; next() sees to that. The
    // answer is at least at + 1, so a loop over tokens moves on.
    std::size_t scan(std::size_t at, TokenKind& kind) const {
        const char c = text_[at];
        if (isSpace(c)) {
            kind = TokenKind::Space;
            return whileTrue(at + 1, isSpace);
        }
        if (startsName(c)) {
            // Tried before a plain word, or X'1F' would come out as the word X and a string. In
            // ax'1F' the x is not the token's first byte, so the word ax and a string it is.
            if ((c | 0x20) == 'x' && is(at + 1, '\'')) return blob(at, kind);
            kind = TokenKind::Word;
            return whileTrue(at + 1, continuesName);
        }
        // A dot needs a digit after it to start a number: .5 is a Number, while the dot of t.a
        // goes on to the operators.
        if (isDigit(c) || (c == '.' && at + 1 < text_.size() && isDigit(text_[at + 1]))) return number(at, kind);
        switch (c) {
            case '\'':
                kind = TokenKind::String;
                return quoted(at, '\'', true, kind);
            case '"':
            case '`':
                kind = TokenKind::QuotedName;
                return quoted(at, c, true, kind);
            case '[':
                kind = TokenKind::QuotedName;
                return quoted(at, ']', false, kind);
            case ';':
                kind = TokenKind::Semicolon;
                return at + 1;
            case '-':
                if (is(at + 1, '-')) {
                    kind = TokenKind::LineComment;
                    // The line end is left out and goes to the next Space token. A comment cut off
                    // by the end of the text is complete, unlike a block comment.
                    std::size_t end = text_.find('\n', at + 2);
                    return end == std::string_view::npos ? text_.size() : end;
                }
                return operatorOf(at, is(at + 1, '>') ? (is(at + 2, '>') ? 3 : 2) : 1, kind);
            case '/':
                if (is(at + 1, '*')) return blockComment(at, kind);
                return operatorOf(at, 1, kind);
            case '=':
                return operatorOf(at, is(at + 1, '=') ? 2 : 1, kind);
            case '<':
                return operatorOf(at, is(at + 1, '=') || is(at + 1, '>') || is(at + 1, '<') ? 2 : 1, kind);
            case '>':
                return operatorOf(at, is(at + 1, '=') || is(at + 1, '>') ? 2 : 1, kind);
            case '|':
                return operatorOf(at, is(at + 1, '|') ? 2 : 1, kind);
            case '!':
                if (is(at + 1, '=')) return operatorOf(at, 2, kind);
                kind = TokenKind::Other;
                return at + 1;
            case '(':
            case ')':
            case ',':
            case '.':
            case '+':
            case '*':
            case '%':
            case '&':
            case '~':
                return operatorOf(at, 1, kind);
            case '?':
                kind = TokenKind::Variable;
                return whileTrue(at + 1, isDigit);
            case '$':
            case '@':
            case ':':
            case '#':
                // One name character must follow: :id and $1 are variables, a lone : is Other.
                if (at + 1 < text_.size() && continuesName(text_[at + 1])) {
                    kind = TokenKind::Variable;
                    return whileTrue(at + 1, continuesName);
                }
                kind = TokenKind::Other;
                return at + 1;
            default:
                kind = TokenKind::Other;
                return at + 1;
        }
    }

private:
    bool is(std::size_t at, char c) const { return at < text_.size() && text_[at] == c; }

    template <typename Predicate>
    std::size_t whileTrue(std::size_t at, Predicate holds) const {
        while (at < text_.size() && holds(text_[at])) ++at;
        return at;
    }

    static std::size_t operatorOf(std::size_t at, std::size_t length, TokenKind& kind) {
        kind = TokenKind::Operator;
        return at + length;
    }

    // A quoted string or name ends at its closing quote; where the quote is
    // written twice it stands for itself and the text goes on.
    std::size_t quoted(std::size_t at, char close, bool doubles, TokenKind& kind) const {
        // For 'it''s' at 0, the quote at 3 has another at 4, so the search resumes at 5, finds the
        // quote at 6 and answers 7. Brackets do not double, so a name in them ends at the first ].
        std::size_t from = at + 1;
        while (true) {
            std::size_t found = text_.find(close, from);
            if (found == std::string_view::npos) {
                kind = TokenKind::Unterminated;
                return text_.size();
            }
            if (!doubles || !is(found + 1, close)) return found + 1;
            from = found + 2;
        }
    }

    std::size_t blockComment(std::size_t at, TokenKind& kind) const {
        std::size_t close = text_.find("*/", at + 2);
        if (close == std::string_view::npos) {
            kind = TokenKind::Unterminated;
            return text_.size();
        }
        kind = TokenKind::BlockComment;
        return close + 2;
    }

    // X'...' ends at the next quote; it is a blob when it holds an even
    // number of hexadecimal digits and nothing else.
    std::size_t blob(std::size_t at, TokenKind& kind) const {
        std::size_t close = text_.find('\'', at + 2);
        if (close == std::string_view::npos) {
            kind = TokenKind::Unterminated;
            return text_.size();
        }
        // X'1F' has 2 digits and is a Blob; X'1F2' has 3, and in X'1G' the digits stop short of
        // the quote, so both are Other. x'' has none, an even number, and is a Blob.
        std::size_t digitsEnd = whileTrue(at + 2, isHexDigit);
        kind = digitsEnd == close && (close - at - 2) % 2 == 0 ? TokenKind::Blob : TokenKind::Other;
        return close + 1;
    }

    // Digits, where '_' may stand between two digits.
    std::size_t digits(std::size_t at, bool (*isDigitOfBase)(char)) const {
        // 1_000 is read whole, while 1__0 stops at its first '_', which number() then makes part
        // of an Other token. The test at > 0 keeps text_[at - 1] inside the text.
        while (at < text_.size() &&
               (isDigitOfBase(text_[at]) || (text_[at] == '_' && at + 1 < text_.size() && at > 0 &&
                                             isDigitOfBase(text_[at - 1]) && isDigitOfBase(text_[at + 1]))))
            ++at;
        return at;
    }

    // 12, 1.5, .5, 1e-3, 0x1F; a name character right after a number makes
    // the whole run one token SQLite does not accept (12ab).
    std::size_t number(std::size_t at, TokenKind& kind) const {
        kind = TokenKind::Number;
        std::size_t end = at;
        if (text_[at] == '0' && at + 2 < text_.size() && (text_[at + 1] | 0x20) == 'x' && isHexDigit(text_[at + 2])) {
            end = digits(at + 2, isHexDigit);
        } else {
            end = digits(at, isDigit);
            if (is(end, '.')) end = digits(end + 1, isDigit);
            if (end < text_.size() && (text_[end] | 0x20) == 'e') {
                std::size_t exponent = end + 1;
                if (is(exponent, '+') || is(exponent, '-')) ++exponent;
                // Without a digit the exponent is not taken: in 1e-x, end stays on the e, and the
                // token becomes the Other 1e.
                if (exponent < text_.size() && isDigit(text_[exponent])) end = digits(exponent, isDigit);
            }
        }
        if (end < text_.size() && continuesName(text_[end])) {
            kind = TokenKind::Other;
            end = whileTrue(end, continuesName);
        }
        return end;
    }

    std::string_view text_;
};

}  // namespace

// At the end of the text token is left as it was. A token's text points into text_ without a copy,
// so it is valid only as long as those bytes are.
bool Tokenizer::next(Token& token) {
    if (at_ >= text_.size()) return false;
    TokenKind kind = TokenKind::Other;
    std::size_t end = Scanner(text_).scan(at_, kind);
    token = Token{kind, std::string_view(text_.data() + at_, end - at_)};
    at_ = end;
    return true;
}

}  // namespace velmarin::sqltext
