#pragma once
// The words the rules look for, known in any letter case. A word that is
// none of them (a name, or a keyword no rule needs) is Keyword::NotAKeyword.

#include <cstdint>
#include <string_view>

namespace velmarin::sqltext {

enum class Keyword : std::uint8_t {
    NotAKeyword,
    // What a statement does
    Select,
    Values,
    Insert,
    Replace,
    Upsert,
    Merge,
    Update,
    Delete,
    Truncate,
    Drop,
    Create,
    Alter,
    Rename,
    Attach,
    Detach,
    Pragma,
    Vacuum,
    Grant,
    Revoke,
    Begin,
    Commit,
    End,
    Rollback,
    Savepoint,
    Release,
    Start,
    With,
    Explain,
    // What a statement does it to
    Table,
    View,
    Database,
    Schema,
    Trigger,
    Index,
    User,
    Role,
    Transaction,
    // Modifiers before the kind of thing a statement creates or drops
    Or,
    Temp,
    Temporary,
    Unique,
    Virtual,
    Materialized,
    External,
    Foreign,
    Global,
    Local,
    // Clauses and conditions
    Into,
    As,
    Default,
    Set,
    Where,
    Returning,
    Order,
    Limit,
    And,
    Not,
    Is,
    TrueLiteral,
    FalseLiteral,
    Distinct,
    All,
    Query,
    Plan,
    Analyze,
    Verbose,
    LoadExtension,
};

// The keyword word spells, whatever its letter case.
Keyword keywordOf(std::string_view word);

}  // namespace velmarin::sqltext
