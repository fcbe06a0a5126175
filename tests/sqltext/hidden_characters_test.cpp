// The characters that do not show: each one is found wherever it stands, and
// the visible characters next to them in the code table are not.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sqltext/hidden_characters.hpp"

namespace velmarin {
namespace {

// Encodes code points as UTF-8 and feeds them to the search for hidden characters from both sides:
// hidden ones must be found at every tried offset, their visible neighbours must not. The encoder
// picks one to four bytes by the size of the code point and does not check for surrogates or
// values above 0x10FFFF, so callers must pass valid ones. The two tests share only these helpers.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // The top four bits go into the lead byte and six into each byte after it: 0x200B becomes
        // E2 80 8B.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// Both ends are included, so {0x200B, 0x200F} gives five characters.
std::vector<char32_t> range(char32_t first, char32_t last) {
    std::vector<char32_t> characters;
    for (char32_t c = first; c <= last; ++c) characters.push_back(c);
    return characters;
}

TEST(HiddenCharacters, AreFoundAtAnyPlaceInTheText) {
    std::vector<char32_t> hidden = {0x0000, 0x00AD, 0x061C, 0x180E, 0xFEFF};
    for (auto [first, last] : std::vector<std::pair<char32_t, char32_t>>{{0x200B, 0x200F},
                                                                         {0x202A, 0x202E},
                                                                         {0x2060, 0x2064},
                                                                         {0x2066, 0x206F},
                                                                         {0xFFF9, 0xFFFB},
                                                                         {0xE0000, 0xE007F}})
        for (char32_t c : range(first, last)) hidden.push_back(c);
    for (char32_t c : hidden) {
        const std::string mark = utf8(c);
        // At the start, in the middle of a long plain run, and at the end.
        for (std::size_t before : {0, 5, 8, 13, 40}) {
            // Offsets 0, 8 and 40 are multiples of eight and 5 and 13 are not, so the mark starts
            // both on and off such a boundary.
            std::string text = std::string(before, 'a') + mark + "bcd";
            EXPECT_TRUE(sqltext::hasHiddenCharacters(text)) << std::hex << static_cast<std::uint32_t>(c);
            // The answer is the mark's length in bytes: 1 for NUL, 2 for 0x00AD, 3 for 0x200B, 4
            // for 0xE0000.
            EXPECT_EQ(sqltext::hiddenCharacterAt(text, before), mark.size());
        }
        EXPECT_TRUE(sqltext::hasHiddenCharacters("x" + mark)) << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(HiddenCharacters, VisibleNeighboursAreNotHidden) {
    // Mostly the code points just outside the hidden ranges, such as 0x200A and 0x2010; 0x2065
    // lies between two of them.
    std::vector<char32_t> visible = {0x00AC,  0x00AE,  0x061B, 0x061D, 0x180D, 0x180F, 0x200A, 0x2010,
                                     0x2029,  0x202F,  0x205F, 0x2065, 0x2070, 0xFEFE, 0xFFF8, 0xFFFC,
                                     0xDFFFF, 0xE0080, 0x131,  0x15F,  0x130,  0x1F600};
    std::string text = "SELECT 'şehir' -- İzmir ✓";
    for (char32_t c : visible) text += utf8(c);
    EXPECT_FALSE(sqltext::hasHiddenCharacters(text));
    // A character cut short at the end of the text is not read past it.
    EXPECT_FALSE(sqltext::hasHiddenCharacters("abc\xE2\x80"));
    // The first three of the four bytes of 0xE0000, F3 A0 80 80.
    EXPECT_FALSE(sqltext::hasHiddenCharacters("abc\xF3\xA0\x80"));
}

}  // namespace
}  // namespace velmarin
