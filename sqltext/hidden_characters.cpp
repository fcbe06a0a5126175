#include "sqltext/hidden_characters.hpp"

#include <cstdint>
#include <cstring>

namespace velmarin::sqltext {
namespace {

bool between(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Whether any of eight bytes is NUL or from 0x80 up: the only bytes a
// hidden character starts with. Most query texts are plain ASCII and are
// passed over a word at a time.
bool mayHoldHidden(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    return (((word - kOnes) & ~word) | word) & kHighBits;
}

}  // namespace

std::size_t hiddenCharacterAt(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) -> unsigned char { return i < text.size() ? text[i] : 0xFF; };
    const unsigned char lead = byte(at);
    const unsigned char second = byte(at + 1);
    const unsigned char third = byte(at + 2);
    switch (lead) {
        case 0x00:
            return 1;
        case 0xC2:  // U+00AD soft hyphen
            return second == 0xAD ? 2 : 0;
        case 0xD8:  // U+061C Arabic letter mark
            return second == 0x9C ? 2 : 0;
        case 0xE1:  // U+180E Mongolian vowel separator
            return second == 0xA0 && third == 0x8E ? 3 : 0;
        case 0xE2:
            if (second == 0x80 && (between(third, 0x8B, 0x8F) || between(third, 0xAA, 0xAE))) return 3;
            if (second == 0x81 && (between(third, 0xA0, 0xA4) || between(third, 0xA6, 0xAF))) return 3;
            return 0;
        case 0xEF:  // U+FEFF, U+FFF9-U+FFFB
            if (second == 0xBB && third == 0xBF) return 3;
            return second == 0xBF && between(third, 0xB9, 0xBB) ? 3 : 0;
        case 0xF3:  // U+E0000-U+E007F
            return second == 0xA0 && between(third, 0x80, 0x81) && between(byte(at + 3), 0x80, 0xBF) ? 4 : 0;
        default:
            return 0;
    }
}

bool hasHiddenCharacters(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, sizeof word);
            if (!mayHoldHidden(word)) {
                at += 8;
                continue;
            }
        }
        if (hiddenCharacterAt(text, at) != 0) return true;
        ++at;
    }
    return false;
}

}  // namespace velmarin::sqltext
