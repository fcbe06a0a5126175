#include "sqltext/analysis.hpp"

#include "sqltext/hidden_characters.hpp"
#include "sqltext/statement_ends.hpp"

namespace velmarin::sqltext {

Analysis Analyser::analyse(std::string_view text) {
    Findings found;
    if (hasHiddenCharacters(text)) found.add(Finding::HiddenCharacters);

    tokens_.clear();
    Tokenizer tokenizer(text);
    StatementEnds ends;
    Token token;
    while (tokenizer.next(token)) {
        Keyword keyword = token.kind == TokenKind::Word ? keywordOf(token.text) : Keyword::NotAKeyword;
        bool endsStatement = ends.feed(token, keyword);
        if (token.kind == TokenKind::Unterminated) found.add(Finding::Unreadable);
        if (isInsignificant(token.kind) || token.kind == TokenKind::Unterminated) continue;
        tokens_.push_back(StatementToken{token.text, token.kind, keyword, endsStatement});
    }

    const StatementTokens tokens(tokens_);
    found.add(findingsAnywhere(tokens));
    std::size_t statements = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size() && !tokens[i].endsStatement) continue;
        if (i > start) {
            ++statements;
            found.add(findingsOfStatement(tokens.subspan(start, i - start)));
        }
        start = i + 1;
    }
    if (statements > 1) found.add(Finding::SeveralStatements);
    return Analysis{found.level(), found};
}

Analysis analyse(std::string_view text) {
    return Analyser().analyse(text);
}

}  // namespace velmarin::sqltext
