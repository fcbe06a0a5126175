#pragma once
// Where statements end, by the rule SQLite's sqlite3_complete() follows: a
// semicolon ends a statement, except inside the body of CREATE TRIGGER ...
// BEGIN ... END, where the statement ends only at the semicolon after END.

#include <cstdint>

#include "sqltext/keyword.hpp"
#include "sqltext/token.hpp"

namespace velmarin::sqltext {

class StatementEnds {
public:
    // Takes the text's next token (comments and spacing included) and the
    // keyword it spells, if any; answers whether the token ends a statement.
    bool feed(const Token& token, Keyword keyword);

    // Whether the tokens so far end where a statement ends, as
    // sqlite3_complete() answers for the same text.
    bool complete() const { return state_ == State::Start; }

private:
    enum class State : std::uint8_t {
        Invalid,  // nothing but spacing and comments yet
        Start,    // just after a statement's end
        Normal,   // inside a statement that ends at its next semicolon
        Explain,  // after EXPLAIN at a statement's start
        Create,   // after CREATE (perhaps EXPLAIN before it, TEMP after it)
        Trigger,  // inside a trigger, which ends with "; END ;"
        Semi,     // after a semicolon inside a trigger
        End,      // after "; END" inside a trigger
    };
    State state_ = State::Invalid;
};

}  // namespace velmarin::sqltext
