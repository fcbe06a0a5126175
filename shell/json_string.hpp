#pragma once
// Text written as a JSON string literal that is also safe inside a script
// element or a script source: the one escaping rule for every JSON text the
// process hands to the page (listing replies and the reply script alike).
//
//  - '"', '\\' and control characters are escaped as JSON requires;
//  - bytes that are not well-formed UTF-8 become U+FFFD, one for each bad
//    byte, so the result is always valid JSON;
//  - U+2028 and U+2029 are escaped: valid in JSON, they end a line in older
//    script parsers;
//  - "</" is written "<\/", so the text cannot close a script element.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmarin::shell {
namespace json_string_detail {

// Length of the well-formed UTF-8 sequence that starts at text[at] with a
// byte of 0x80 or more, or 0 when the bytes there are not one.
inline std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms (E0) and no surrogates (ED).
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // No overlong forms (F0) and nothing above U+10FFFF (F4).
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// Bytes that end a plain run: the quote, the backslash, '<', control
// characters and every byte of 0x80 or more (checked as UTF-8).
constexpr bool needsCare(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c == '<' || c >= 0x80;
}

// Whether any of the eight bytes in word may need care. Query texts are long
// and mostly plain, so they are skipped a word at a time; the test may say
// yes for a plain word, never no for one that needs care.
constexpr bool wordMayNeedCare(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
    std::uint64_t below0x20 = (word - kOnes * 0x20) & ~word & kHighBits;
    return (below0x20 | hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\')) |
            hasZeroByte(word ^ (kOnes * '<')) | (word & kHighBits)) != 0;
}

// The end of the plain run that starts at text[at].
inline std::size_t plainRunEnd(std::string_view text, std::size_t at) {
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if (wordMayNeedCare(word)) break;
        at += sizeof word;
    }
    while (at < text.size() && !needsCare(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

inline void appendEscapedAscii(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

}  // namespace json_string_detail

// Appends text to out as one JSON string literal, quotes included.
inline void appendJsonString(std::string& out, std::string_view text) {
    using namespace json_string_detail;
    out += '"';
    std::size_t at = 0;
    while (true) {
        std::size_t runEnd = plainRunEnd(text, at);
        out.append(text.data() + at, runEnd - at);
        at = runEnd;
        if (at == text.size()) break;

        unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '<') {
            bool closing = at + 1 < text.size() && text[at + 1] == '/';
            out += closing ? "<\\/" : "<";
            at += closing ? 2 : 1;
        } else if (c < 0x80) {
            appendEscapedAscii(out, c);
            ++at;
        } else if (std::size_t length = utf8SequenceLength(text, at); length == 0) {
            out += "\\ufffd";
            ++at;
        } else if (length == 3 && c == 0xE2 && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[at + 2]) & 0xFE) == 0xA8) {
            out += static_cast<unsigned char>(text[at + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            at += 3;
        } else {
            out.append(text.data() + at, length);
            at += length;
        }
    }
    out += '"';
}

}  // namespace velmarin::shell
