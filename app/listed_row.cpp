#include "app/listed_row.hpp"

#include <stdexcept>

#include "app/listed_id.hpp"

namespace velmarin {
namespace {

constexpr std::string_view kIdKey = R"({"id":)";
constexpr std::string_view kHexKey = R"(,"idhex":)";
constexpr std::string_view kQueryKey = R"(,"query":)";

// The JSON string literal that starts at text[at] (its opening quote), quotes
// included: it ends at the first quote after it that an odd run of
// backslashes does not escape. Quotes are searched for, not each character
// looked at, since nearly every text holds none.
std::string_view stringLiteralAt(std::string_view text, std::size_t at) {
    for (std::size_t end = text.find('"', at + 1); end != std::string_view::npos; end = text.find('"', end + 1)) {
        std::size_t backslashes = 0;
        while (text[end - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return text.substr(at, end + 1 - at);
    }
    throw std::logic_error("a kept listing holds an unterminated string");
}

// The four hex digits of a \u escape as the code unit they write.
unsigned codeUnitOf(std::string_view digits) {
    unsigned unit = 0;
    for (char digit : digits) {
        unit <<= 4;
        if (digit >= '0' && digit <= '9')
            unit |= static_cast<unsigned>(digit - '0');
        else if (digit >= 'a' && digit <= 'f')
            unit |= static_cast<unsigned>(digit - 'a' + 10);
        else if (digit >= 'A' && digit <= 'F')
            unit |= static_cast<unsigned>(digit - 'A' + 10);
        else
            throw std::logic_error("a kept listing holds a \\u escape that is not hex");
    }
    return unit;
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The inside of a literal that holds escapes, unescaped into out, the runs
// between escapes copied whole: a listing writes its strings itself, always
// well formed, a surrogate pair for a code point above the first plane.
void unescape(std::string_view inside, std::string& out) {
    out.clear();
    for (std::size_t at = 0;; ++at) {
        const std::size_t escape = inside.find('\\', at);
        out.append(inside.substr(at, escape - at));
        if (escape == std::string_view::npos) return;
        at = escape + 1;
        const char escaped = inside[at];
        switch (escaped) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                unsigned code = codeUnitOf(inside.substr(at + 1, 4));
                at += 4;
                if (code >= 0xD800 && code < 0xDC00 && inside.substr(at + 1, 2) == "\\u") {
                    code = 0x10000 + ((code - 0xD800) << 10) + (codeUnitOf(inside.substr(at + 3, 4)) - 0xDC00);
                    at += 6;
                }
                appendUtf8(out, code);
                break;
            }
            default:
                out.push_back(escaped);  // " \\ and /
        }
    }
}

// The inside of literal, read as JSON: itself without an escape, as nearly
// every listed string is written; otherwise unescaped into buffer.
std::string_view contentOf(std::string_view literal, std::string& buffer) {
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    if (inside.find('\\') == std::string_view::npos) return inside;
    unescape(inside, buffer);
    return buffer;
}

// Where the row's "idhex" literal starts, or npos; after is set just past
// the last of its id fields.
std::size_t hexLiteralAt(std::string_view text, std::size_t start, std::size_t& after) {
    const std::string_view id = stringLiteralAt(text, start + kIdKey.size());
    after = start + kIdKey.size() + id.size();
    if (text.substr(after, kHexKey.size()) != kHexKey) return std::string_view::npos;
    const std::size_t hexAt = after + kHexKey.size();
    after = hexAt + stringLiteralAt(text, hexAt).size();
    return hexAt;
}

}  // namespace

std::string idOfRowAt(std::string_view text, std::size_t start) {
    std::size_t after = 0;
    if (const std::size_t hexAt = hexLiteralAt(text, start, after); hexAt != std::string_view::npos) {
        const std::string_view hex = stringLiteralAt(text, hexAt);
        if (auto bytes = bytesOfHex(hex.substr(1, hex.size() - 2))) return *std::move(bytes);
        throw std::logic_error("a kept listing holds an id's bytes that are not hex");
    }
    std::string buffer;
    return std::string(contentOf(stringLiteralAt(text, start + kIdKey.size()), buffer));
}

std::string_view queryOfRowAt(std::string_view text, std::size_t start, std::string& buffer) {
    std::size_t after = 0;
    hexLiteralAt(text, start, after);
    if (text.substr(after, kQueryKey.size()) != kQueryKey)
        throw std::logic_error("a kept listing holds a row without its query");
    return contentOf(stringLiteralAt(text, after + kQueryKey.size()), buffer);
}

}  // namespace velmarin
