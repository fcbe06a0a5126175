#pragma once
// A fixed set of ASCII words, each with a value, looked up in any letter
// case. Words are looked up often (every word of every listed text), so the
// table is built at compile time as open addressing on a hash of the
// length and the first, second and last letters, which tell such word lists
// nearly apart: a lookup costs a few operations and about one comparison.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace velmarin::sqltext {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

// Spellings are in lower case and at least two letters long; Slots is a
// power of two, a few times the number of spellings.
template <typename Value, std::size_t Count, std::size_t Slots>
class SpellingTable {
    static_assert((Slots & (Slots - 1)) == 0 && Count < Slots / 2 && Count < 0xFFFF);

public:
    using Spelling = std::pair<std::string_view, Value>;

    constexpr explicit SpellingTable(const std::array<Spelling, Count>& spellings) : spellings_(spellings) {
        for (std::size_t i = 0; i < Count; ++i) {
            if (spellings_[i].first.size() > longest_) longest_ = spellings_[i].first.size();
            std::size_t slot = hashOf(spellings_[i].first);
            while (slots_[slot] != 0) slot = (slot + 1) & (Slots - 1);
            slots_[slot] = static_cast<std::uint16_t>(i + 1);
        }
    }

    // The value of the spelling word is in any letter case, or absent.
    constexpr Value find(std::string_view word, Value absent) const {
        if (word.size() < 2 || word.size() > longest_) return absent;
        for (std::size_t slot = hashOf(word); slots_[slot] != 0; slot = (slot + 1) & (Slots - 1)) {
            const Spelling& spelling = spellings_[slots_[slot] - 1];
            if (spells(word, spelling.first)) return spelling.second;
        }
        return absent;
    }

private:
    static constexpr std::size_t hashOf(std::string_view word) {
        const auto letter = [&](std::size_t i) { return static_cast<std::size_t>(asciiLower(word[i])); };
        return (word.size() * 97 + letter(0) * 31 + letter(1) * 7 + letter(word.size() - 1)) & (Slots - 1);
    }

    static constexpr bool spells(std::string_view word, std::string_view spelling) {
        if (word.size() != spelling.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (asciiLower(word[i]) != spelling[i]) return false;
        return true;
    }

    std::array<Spelling, Count> spellings_;
    // The index of a spelling plus one, or 0 for an empty slot; a spelling
    // whose slot is taken goes to the next free one.
    std::array<std::uint16_t, Slots> slots_{};
    std::size_t longest_ = 0;
};

}  // namespace velmarin::sqltext
