#pragma once
// What a reviewer types in the search box, found in query texts as they are
// written (strings, names and comments included).
//
// Letters match whatever their case, Turkish letters as a Turkish reader
// expects: İ, I, ı and i all match each other (a keyword typed in lower case
// still finds it in upper case, and "istanbul" finds "İSTANBUL"), as do Ç/ç,
// Ğ/ğ, Ö/ö, Ş/ş, Ü/ü, the other letters of Latin-1 and Latin Extended-A,
// and basic Greek and Cyrillic. Letters with and without marks stay apart
// (ö is not o). Any run of spaces, tabs and line ends, in the typed words or
// in the text, counts as one space, and spacing before and after the typed
// words is ignored, so a phrase is found across a line break. Bytes that are
// not UTF-8 match only themselves.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmarin::sqltext {

class SearchWords {
public:
    explicit SearchWords(std::string_view typed);

    // Whether nothing but spacing was typed: such words are in every text.
    bool empty() const { return characters_.empty(); }

    // Whether text holds the typed words. Allocates nothing, and may be
    // called from several threads at once.
    bool foundIn(std::string_view text) const;

private:
    // The typed words' characters folded to one case, a run of spacing as
    // one space, and a byte that is not UTF-8 as a value of its own above
    // every code point.
    std::vector<char32_t> characters_;
    // Which bytes may start a character of the text that matches the first
    // typed one: the only places a match is tried.
    std::array<bool, 256> startsFirst_{};
    // The same bytes, each repeated in all eight bytes of a word, to pass
    // over eight bytes of text at a time that hold none of them; there are
    // three at most (i, I and the lead byte of İ and ı), repeated to fill.
    std::array<std::uint64_t, 3> firstBytesEverywhere_{};

    bool matchesAt(std::string_view text, std::size_t start) const;
};

}  // namespace velmarin::sqltext
