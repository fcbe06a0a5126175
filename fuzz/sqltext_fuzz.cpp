// The analysis, the shape and the search of a query text, on any bytes: no
// crash and no hang, the level is always the highest of the findings'
// levels, the tokens give back the text, statements end where SQLite's
// sqlite3_complete() says they do, an analyser or a shaper reused from text
// to text answers as a fresh one, a shape is its own shape, and typed words
// are found in the text they were typed from, within other text and in
// other letter case.

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "sqltext/analysis.hpp"
#include "sqltext/shape.hpp"
#include "sqltext/statement_ends.hpp"
#include "sqltext/text_search.hpp"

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

void checkShape(std::string_view text, sqltext::Shaper& reused) {
    const sqltext::Shape shape = sqltext::shapeOf(text);
    require(reused.shapeOf(text) == shape, "a reused shaper answers as a fresh one");
    require(shape.id == sqltext::shapeIdOf(shape.text), "a shape's id is the hash of its text");
    require(sqltext::shapeOf(shape.text) == shape, "a shape is its own shape");
}

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
}

// The text is searched for itself and for about its first half; both must
// be found in it, also with other text around it and in upper case. The half
// ends before an ASCII byte (or at the end), so that its last character reads
// the same in the half and in the whole text.
void checkSearch(std::string_view text) {
    std::size_t half = text.size() / 2;
    while (half < text.size() && static_cast<unsigned char>(text[half]) >= 0x80) ++half;
    for (std::string_view typed : {text, text.substr(0, half)}) {
        const sqltext::SearchWords words(typed);
        require(words.foundIn(text), "typed words are found in the text they were typed from");
        require(words.foundIn("xÃ" + std::string(text) + " z"), "typed words are found within other text");
        require(words.foundIn(asciiUpper(text)), "typed words are found in upper case");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sqltext::Analyser* const reused = new sqltext::Analyser;
    static sqltext::Shaper* const shaper = new sqltext::Shaper;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const sqltext::Analysis analysis = sqltext::analyse(text);
    checkLevel(analysis);
    require(reused->analyse(text) == analysis, "a reused analyser answers as a fresh one");
    checkTokens(text);
    checkShape(text, *shaper);
    checkSearch(text);
    return 0;
}
