#pragma once
// Characters that show nothing on the screen but change what a text is or
// how it reads: zero-width characters, bidirectional controls (which can
// make a text read differently from what runs), other invisible format
// characters, and NUL (where SQLite stops reading a statement).

#include <cstddef>
#include <string_view>

namespace velmarin::sqltext {

// The length in bytes of the hidden character UTF-8 encodes at text[at],
// or 0 when there is none there. The characters are U+0000, U+00AD,
// U+061C, U+180E, U+200B-U+200F, U+202A-U+202E, U+2060-U+2064,
// U+2066-U+206F, U+FEFF, U+FFF9-U+FFFB and the tags U+E0000-U+E007F.
std::size_t hiddenCharacterAt(std::string_view text, std::size_t at);

// Whether text holds a hidden character anywhere: in a string, a name and a
// comment as much as between tokens.
bool hasHiddenCharacters(std::string_view text);

}  // namespace velmarin::sqltext
