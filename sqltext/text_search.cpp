#include "sqltext/text_search.hpp"

#include <cstddef>
#include <cstring>

namespace velmarin::sqltext {
namespace {

// A byte that is not part of a UTF-8 character stands for this value plus
// itself: above every code point, so it matches only the same byte.
constexpr char32_t kNotUtf8 = 0x110000;
constexpr char32_t kSpace = U' ';

constexpr bool isSpace(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// ASCII folded: capitals to small letters (I to i), spacing to a space.
constexpr std::array<char32_t, 128> kAsciiFolded = [] {
    std::array<char32_t, 128> folded{};
    for (char32_t c = 0; c < 128; ++c) {
        if (c >= U'A' && c <= U'Z')
            folded[c] = c + (U'a' - U'A');
        else if (isSpace(static_cast<unsigned char>(c)))
            folded[c] = kSpace;
        else
            folded[c] = c;
    }
    return folded;
}();

// Latin Extended-A: mostly a capital and its small letter side by side.
// İ (U+0130) and ı (U+0131) fold to i, as I does, so that the four match.
constexpr char32_t foldLatinExtendedA(char32_t c) {
    if (c == 0x130 || c == 0x131) return U'i';
    if (c == 0x178) return 0xFF;  // Ÿ, whose small letter is in Latin-1
    if (c < 0x138 || (c >= 0x14A && c <= 0x177)) return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) != 0 ? c + 1 : c;
    return c;  // ĸ, ŉ and ſ have no other case
}

// Greek capitals with tonos: Ά, Έ, Ή, Ί, Ό, Ύ, Ώ.
constexpr char32_t foldGreekWithTonos(char32_t c) {
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    return c;
}

// A code point from U+0080 up folded to one case.
constexpr char32_t foldNonAscii(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals but ×
    if (c >= 0x100 && c < 0x180) return foldLatinExtendedA(c);
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c >= 0x386 && c <= 0x38F) return foldGreekWithTonos(c);
    if (c == 0x3C2) return 0x3C3;                   // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Cyrillic capitals with marks
    return c;
}

struct Character {
    char32_t folded;
    std::size_t length;  // in bytes
};

bool continues(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The character UTF-8 encodes at text[at] (lead byte from 0x80 up), folded;
// a byte that starts no well-formed character (an overlong form, a
// surrogate, beyond U+10FFFF, cut short) stands for itself alone.
Character multibyteAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
    const char32_t lead = byte(0);
    const Character notUtf8{kNotUtf8 + lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continues(text, at + 1)) return notUtf8;
        return {foldNonAscii(((lead & 0x1F) << 6) | (byte(1) & 0x3F)), 2};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continues(text, at + 1) || !continues(text, at + 2)) return notUtf8;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)) return notUtf8;
        return {foldNonAscii(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continues(text, at + 1) || !continues(text, at + 2) || !continues(text, at + 3)) return notUtf8;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)) return notUtf8;
        return {((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F), 4};
    }
    return notUtf8;
}

inline Character characterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {kAsciiFolded[lead], 1};
    return multibyteAt(text, at);
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Whether any of the eight bytes of word is one of the bytes repeated in
// bytes: a byte of word ^ repeated is zero exactly there.
inline bool holdsAny(std::uint64_t word, const std::array<std::uint64_t, 3>& bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t zeros = 0;
    for (const std::uint64_t repeated : bytes) {
        const std::uint64_t difference = word ^ repeated;
        zeros |= (difference - kEveryByte) & ~difference;
    }
    return (zeros & kHighBits) != 0;
}

// The first byte of the UTF-8 form of c.
constexpr std::size_t leadByteOf(char32_t c) {
    if (c < 0x80) return c;
    if (c < 0x800) return 0xC0 | (c >> 6);
    if (c < 0x10000) return 0xE0 | (c >> 12);
    return 0xF0 | (c >> 18);
}

}  // namespace

SearchWords::SearchWords(std::string_view typed) {
    for (std::size_t at = 0; at < typed.size();) {
        const Character c = characterAt(typed, at);
        at += c.length;
        if (c.folded == kSpace && (characters_.empty() || characters_.back() == kSpace)) continue;
        characters_.push_back(c.folded);
    }
    if (!characters_.empty() && characters_.back() == kSpace) characters_.pop_back();
    if (characters_.empty()) return;

    // Folding joins only characters below U+0800 (two bytes at most), so a
    // first character from there up starts with its own lead byte alone.
    const char32_t first = characters_.front();
    if (first >= kNotUtf8) {
        startsFirst_[first - kNotUtf8] = true;
    } else if (first >= 0x800) {
        startsFirst_[leadByteOf(first)] = true;
    } else {
        for (char32_t c = 0; c < 0x800; ++c) {
            const char32_t folded = c < 0x80 ? kAsciiFolded[c] : foldNonAscii(c);
            if (folded == first) startsFirst_[leadByteOf(c)] = true;
        }
    }

    // The first character is never a space, and any other is folded from
    // three at most, so the three slots hold them all.
    std::size_t found = 0;
    for (std::size_t byte = 0; byte < startsFirst_.size(); ++byte) {
        if (!startsFirst_[byte]) continue;
        for (std::size_t slot = found; slot < firstBytesEverywhere_.size(); ++slot)
            firstBytesEverywhere_[slot] = byte * kEveryByte;
        ++found;
    }
}

bool SearchWords::foundIn(std::string_view text) const {
    if (characters_.empty()) return true;
    // Each character takes one byte at least, so no match starts after last.
    if (text.size() < characters_.size()) return false;
    const std::size_t last = text.size() - characters_.size();
    std::size_t start = 0;
    while (start <= last) {
        if (last - start >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + start, sizeof word);
            if (!holdsAny(word, firstBytesEverywhere_)) {
                start += 8;
                continue;
            }
            for (const std::size_t end = start + 8; start < end; ++start)
                if (startsFirst_[static_cast<unsigned char>(text[start])] && matchesAt(text, start)) return true;
            continue;
        }
        if (startsFirst_[static_cast<unsigned char>(text[start])] && matchesAt(text, start)) return true;
        ++start;
    }
    return false;
}

bool SearchWords::matchesAt(std::string_view text, std::size_t start) const {
    std::size_t at = start;
    for (const char32_t expected : characters_) {
        if (at >= text.size()) return false;
        const Character c = characterAt(text, at);
        if (c.folded != expected) return false;
        at += c.length;
        if (c.folded == kSpace)
            while (at < text.size() && isSpace(static_cast<unsigned char>(text[at]))) ++at;
    }
    return true;
}

}  // namespace velmarin::sqltext
