#include "sqltext/keyword.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace velmarin::sqltext {
namespace {

constexpr std::pair<std::string_view, Keyword> kSpellings[] = {
    {"select", Keyword::Select},
    {"values", Keyword::Values},
    {"insert", Keyword::Insert},
    {"replace", Keyword::Replace},
    {"upsert", Keyword::Upsert},
    {"merge", Keyword::Merge},
    {"update", Keyword::Update},
    {"delete", Keyword::Delete},
    {"truncate", Keyword::Truncate},
    {"drop", Keyword::Drop},
    {"create", Keyword::Create},
    {"alter", Keyword::Alter},
    {"rename", Keyword::Rename},
    {"attach", Keyword::Attach},
    {"detach", Keyword::Detach},
    {"pragma", Keyword::Pragma},
    {"vacuum", Keyword::Vacuum},
    {"grant", Keyword::Grant},
    {"revoke", Keyword::Revoke},
    {"begin", Keyword::Begin},
    {"commit", Keyword::Commit},
    {"end", Keyword::End},
    {"rollback", Keyword::Rollback},
    {"savepoint", Keyword::Savepoint},
    {"release", Keyword::Release},
    {"start", Keyword::Start},
    {"with", Keyword::With},
    {"explain", Keyword::Explain},
    {"table", Keyword::Table},
    {"view", Keyword::View},
    {"database", Keyword::Database},
    {"schema", Keyword::Schema},
    {"trigger", Keyword::Trigger},
    {"index", Keyword::Index},
    {"user", Keyword::User},
    {"role", Keyword::Role},
    {"transaction", Keyword::Transaction},
    {"or", Keyword::Or},
    {"temp", Keyword::Temp},
    {"temporary", Keyword::Temporary},
    {"unique", Keyword::Unique},
    {"virtual", Keyword::Virtual},
    {"materialized", Keyword::Materialized},
    {"external", Keyword::External},
    {"foreign", Keyword::Foreign},
    {"global", Keyword::Global},
    {"local", Keyword::Local},
    {"into", Keyword::Into},
    {"as", Keyword::As},
    {"default", Keyword::Default},
    {"set", Keyword::Set},
    {"where", Keyword::Where},
    {"returning", Keyword::Returning},
    {"order", Keyword::Order},
    {"limit", Keyword::Limit},
    {"and", Keyword::And},
    {"not", Keyword::Not},
    {"is", Keyword::Is},
    {"true", Keyword::TrueLiteral},
    {"false", Keyword::FalseLiteral},
    {"distinct", Keyword::Distinct},
    {"all", Keyword::All},
    {"query", Keyword::Query},
    {"plan", Keyword::Plan},
    {"analyze", Keyword::Analyze},
    {"verbose", Keyword::Verbose},
    {"load_extension", Keyword::LoadExtension},
};

constexpr std::size_t kLongest = 14;  // "load_extension"
constexpr std::size_t kSlots = 256;   // a power of two, about four times the spellings

constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
}

// A hash of the length and the first, second and last letters, which tell
// the spellings nearly apart; words are looked up often (every word of every
// listed text), so a word costs a few operations and one comparison.
constexpr std::size_t hashOf(std::string_view word) {
    const auto letter = [&](std::size_t i) { return static_cast<std::size_t>(lower(word[i])); };
    return (word.size() * 97 + letter(0) * 31 + letter(1) * 7 + letter(word.size() - 1)) & (kSlots - 1);
}

// Each slot holds the index of a spelling plus one, or 0 when empty; a
// spelling whose slot is taken goes to the next free one.
constexpr std::array<std::uint8_t, kSlots> buildSlots() {
    std::array<std::uint8_t, kSlots> slots{};
    for (std::size_t i = 0; i < std::size(kSpellings); ++i) {
        std::size_t slot = hashOf(kSpellings[i].first);
        while (slots[slot] != 0) slot = (slot + 1) & (kSlots - 1);
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}

constexpr std::array<std::uint8_t, kSlots> kSlotOf = buildSlots();

// Whether word is spelling (which is in lower case) in any letter case.
bool spells(std::string_view word, std::string_view spelling) {
    if (word.size() != spelling.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(word[i]) != spelling[i]) return false;
    return true;
}

}  // namespace

Keyword keywordOf(std::string_view word) {
    if (word.size() < 2 || word.size() > kLongest) return Keyword::NotAKeyword;
    for (std::size_t slot = hashOf(word); kSlotOf[slot] != 0; slot = (slot + 1) & (kSlots - 1)) {
        const auto& [spelling, keyword] = kSpellings[kSlotOf[slot] - 1];
        if (spells(word, spelling)) return keyword;
    }
    return Keyword::NotAKeyword;
}

}  // namespace velmarin::sqltext
