// The analysis of a query text, on any bytes: no crash and no hang, the
// level is always the highest of the findings' levels, the tokens give back
// the text, statements end where SQLite's sqlite3_complete() says they do,
// and an analyser reused from text to text answers as a fresh one.

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "sqltext/analysis.hpp"
#include "sqltext/statement_ends.hpp"

namespace {

using velmarin::fuzz::require;
namespace sqltext = velmarin::sqltext;

void checkLevel(const sqltext::Analysis& analysis) {
    sqltext::Level highest = sqltext::Level::Low;
    for (sqltext::Finding finding : analysis.findings) highest = std::max(highest, sqltext::levelOf(finding));
    require(analysis.level == highest, "the level is the highest of the findings' levels, low without any");
}

// Reads the text's tokens once: they must cover it exactly, and the
// statement ends they give must agree with SQLite's on the part of the text
// SQLite reads (up to its first NUL).
void checkTokens(std::string_view text) {
    std::string_view beforeNul = text.substr(0, text.find('\0'));
    sqltext::Tokenizer tokenizer(beforeNul);
    sqltext::StatementEnds ends;
    sqltext::Token token;
    std::size_t covered = 0;
    while (tokenizer.next(token)) {
        require(!token.text.empty() && token.text.data() == beforeNul.data() + covered,
                "each token starts where the one before it ended");
        covered += token.text.size();
        ends.feed(token, token.kind == sqltext::TokenKind::Word ? sqltext::keywordOf(token.text)
                                                                : sqltext::Keyword::NotAKeyword);
    }
    require(covered == beforeNul.size(), "the tokens cover the whole text");
    const std::string terminated(beforeNul);
    require(ends.complete() == (sqlite3_complete(terminated.c_str()) != 0),
            "the text ends at a statement's end exactly when sqlite3_complete says so");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sqltext::Analyser* const reused = new sqltext::Analyser;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const sqltext::Analysis analysis = sqltext::analyse(text);
    checkLevel(analysis);
    require(reused->analyse(text) == analysis, "a reused analyser answers as a fresh one");
    checkTokens(text);
    return 0;
}
