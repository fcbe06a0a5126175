/*
 * Turns a word of query text into the keyword value that the statement rules and the trigger-aware
 * statement splitting branch on. The spellings are hashed into a constant table at compile time,
 * so a lookup needs no setup, allocates nothing and changes no shared state. A word missing from
 * the list comes back as NotAKeyword, which those rules treat like a plain name.
 */
#include "sqltext/keyword.hpp"

#include <array>
#include <utility>

#include "spelling_table.hpp"

namespace velmarin::sqltext {
namespace {

// Spellings must be in lower case, since a lookup folds only the word it is given, and at least
// two letters long, since the hash reads the second. Order matters only for a duplicate, where the
// earlier entry wins. With 256 slots the table's static_assert allows at most 127 entries.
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

// About four times as many slots as spellings.
constexpr SpellingTable<Keyword, std::size(kSpellings), 256> kKeywords(std::to_array(kSpellings));

}  // namespace

// Matches whole words only: "TEMP" does not find "temporary".
Keyword keywordOf(std::string_view word) {
    // "OR" and "or" both start probing at slot 195: (2*97 + 111*31 + 114*7 + 114) & 255.
    return kKeywords.find(word, Keyword::NotAKeyword);
}

}  // namespace velmarin::sqltext
