#include "shell/ascii_json.hpp"

#include <cstdint>
#include <cstring>

namespace velmarin::shell {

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
// more); U+FFFD of length 1 when the bytes there are not well-formed: no
// overlong forms, no surrogates, nothing above U+10FFFF.
Decoded decodeUtf8(std::string_view json, std::size_t at) {
    constexpr Decoded kBad{0xFFFD, 1};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(json[i]); };
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < json.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continuation(at + 1)) return kBad;
        return {static_cast<char32_t>((lead & 0x1F) << 6 | (byte(at + 1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (!continuation(at + 1, low, high) || !continuation(at + 2)) return kBad;
        return {static_cast<char32_t>((lead & 0x0F) << 12 | (byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F)), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (!continuation(at + 1, low, high) || !continuation(at + 2) || !continuation(at + 3)) return kBad;
        return {static_cast<char32_t>((lead & 0x07) << 18 | (byte(at + 1) & 0x3F) << 12 | (byte(at + 2) & 0x3F) << 6 |
                                      (byte(at + 3) & 0x3F)),
                4};
    }
    return kBad;
}

void appendEscape(std::string& out, char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', kHex[unit >> 12 & 0xF], kHex[unit >> 8 & 0xF], kHex[unit >> 4 & 0xF],
                           kHex[unit & 0xF]};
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

}  // namespace velmarin::shell
