#include "sqltext/statement_ends.hpp"

#include <cstddef>

namespace velmarin::sqltext {
namespace {

// What a token is to the rule: the classes the transitions are written for.
enum Class : std::uint8_t { kSemicolon, kSpacing, kOther, kExplain, kCreate, kTemp, kTrigger, kEnd };

Class classOf(const Token& token, Keyword keyword) {
    if (token.kind == TokenKind::Semicolon) return kSemicolon;
    if (isInsignificant(token.kind)) return kSpacing;
    if (token.kind != TokenKind::Word) return kOther;
    switch (keyword) {
        case Keyword::Explain:
            return kExplain;
        case Keyword::Create:
            return kCreate;
        case Keyword::Temp:
        case Keyword::Temporary:
            return kTemp;
        case Keyword::Trigger:
            return kTrigger;
        case Keyword::End:
            return kEnd;
        default:
            return kOther;
    }
}

}  // namespace

bool StatementEnds::feed(const Token& token, Keyword keyword) {
    using S = State;
    // The next state, by the current state (rows) and the token's class
    // (columns, in the order of Class).
    static constexpr State kNext[8][8] = {
        /* Invalid */ {S::Start, S::Invalid, S::Normal, S::Explain, S::Create, S::Normal, S::Normal, S::Normal},
        /* Start   */ {S::Start, S::Start, S::Normal, S::Explain, S::Create, S::Normal, S::Normal, S::Normal},
        /* Normal  */ {S::Start, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal},
        /* Explain */ {S::Start, S::Explain, S::Explain, S::Normal, S::Create, S::Normal, S::Normal, S::Normal},
        /* Create  */ {S::Start, S::Create, S::Normal, S::Normal, S::Normal, S::Create, S::Trigger, S::Normal},
        /* Trigger */ {S::Semi, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger},
        /* Semi    */ {S::Semi, S::Semi, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::End},
        /* End     */ {S::Start, S::End, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger},
    };
    state_ = kNext[static_cast<std::size_t>(state_)][classOf(token, keyword)];
    return token.kind == TokenKind::Semicolon && state_ == State::Start;
}

}  // namespace velmarin::sqltext
