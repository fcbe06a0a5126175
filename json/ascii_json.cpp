#include "json/ascii_json.hpp"

#include <cstdint>
#include <cstring>

#include "json/json_string.hpp"

namespace velmarin::json {

namespace {

// The end of the run of ASCII bytes that starts at json[at], looked at a
// word at a time: listings are long and mostly ASCII.
std::size_t asciiRunEnd(std::string_view json, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (at + sizeof(std::uint64_t) <= json.size()) {
        std::uint64_t word;
        std::memcpy(&word, json.data() + at, sizeof word);
        if ((word & kHighBits) != 0) break;
        at += sizeof word;
    }
    while (at < json.size() && static_cast<unsigned char>(json[at]) < 0x80) ++at;
    return at;
}

struct Decoded {
    char32_t code;
    std::size_t length;
};

// The character whose UTF-8 form starts at json[at] (a byte of 0x80 or
// more); U+FFFD of length 1 when the bytes there are not well-formed, by the
// same test the JSON string writer uses.
Decoded decodeUtf8(std::string_view json, std::size_t at) {
    const std::size_t length = json_string_detail::utf8SequenceLength(json, at);
    if (length == 0) return {0xFFFD, 1};
    // The lead byte keeps 7 - length bits of the code (5, 4 or 3); each
    // continuation byte adds its low 6.
    char32_t code = static_cast<unsigned char>(json[at]) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (static_cast<unsigned char>(json[at + i]) & 0x3F);
    return {code, length};
}

void appendEscape(std::string& out, char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escape[] = {
        '\\', 'u', kHex[unit >> 12 & 0xF], kHex[unit >> 8 & 0xF], kHex[unit >> 4 & 0xF], kHex[unit & 0xF]};
    out.append(escape, sizeof escape);
}

}  // namespace

void appendAsciiJson(std::string& out, std::string_view json) {
    std::size_t at = 0;
    while (true) {
        const std::size_t runEnd = asciiRunEnd(json, at);
        out.append(json.data() + at, runEnd - at);
        at = runEnd;
        if (at == json.size()) return;

        const Decoded decoded = decodeUtf8(json, at);
        if (decoded.code > 0xFFFF) {
            const char32_t offset = decoded.code - 0x10000;
            appendEscape(out, 0xD800 + (offset >> 10));
            appendEscape(out, 0xDC00 + (offset & 0x3FF));
        } else {
            appendEscape(out, decoded.code);
        }
        at += decoded.length;
    }
}

}  // namespace velmarin::json
