// What the search box finds in query texts: letter case with the Turkish
// letters, words inside strings and comments, spacing and line breaks, the
// texts it must not find, and bytes that are not UTF-8.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sqltext/text_search.hpp"

namespace velmarin {
namespace {

struct SearchCase {
    std::string name;
    std::string typed;
    std::string text;
    bool found;
    friend void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }
};

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsTheTypedWordsOrNot) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(sqltext::SearchWords(c.typed).foundIn(c.text), c.found) << c.typed << " in " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    LetterCase, Search,
    ::testing::Values(
        SearchCase{"KeywordTypedInLowerCase", "insert", "INSERT INTO t VALUES (1)", true},
        SearchCase{"KeywordTypedInUpperCase", "INSERT", "insert into t values (1)", true},
        SearchCase{"DottedCapitalI", "istanbul", "WHERE il = 'İSTANBUL'", true},
        SearchCase{"DottedCapitalITyped", "İstanbul", "istanbul", true},
        SearchCase{"DotlessSmallI", "ırmak", "IRMAK", true},
        SearchCase{"DotlessSmallIInTheText", "IRMAK", "ırmak", true},
        SearchCase{"AllFourIsMatch", "iIıİ", "İıIi", true}, SearchCase{"TurkishCapitals", "çğöşü", "ÇĞÖŞÜ", true},
        SearchCase{"TurkishSmallLetters", "ÇĞÖŞÜ şehir", "çğöşü ŞEHİR", true},
        SearchCase{"Latin1", "élan à", "ÉLAN À", true}, SearchCase{"LatinExtendedA", "łódź žŸ", "ŁÓDŹ Žÿ", true},
        SearchCase{"GreekAndCyrillic", "σοφία привет", "ΣΟΦΊΑ ПРИВЕТ", true},
        SearchCase{"MarksStayApart", "ö", "o O", false}, SearchCase{"CedillaStaysApart", "c", "Ç ç", false}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Places, Search,
    ::testing::Values(SearchCase{"InsideAStringLiteral", "kargoda", "UPDATE o SET note = 'Kargoda bekliyor'", true},
                      SearchCase{"InsideAComment", "nightly", "DELETE FROM s -- Nightly clean-up", true},
                      SearchCase{"AtTheStart", "select", "SELECT 1", true},
                      SearchCase{"AtTheEnd", "orders", "SELECT * FROM Orders", true},
                      SearchCase{"WholeText", "x", "X", true}, SearchCase{"AfterAFalseStart", "aab", "aaab", true},
                      SearchCase{"AfterAFalseStartWithTurkishI", "ııx", "İIıX", true},
                      SearchCase{"OutsideTheBasicPlane", "😀 x", "a😀\tX", true},
                      SearchCase{"TextShorterThanTheWords", "orders", "order", false},
                      SearchCase{"CutAtTheEnd", "ş", "a\xC5", false},
                      SearchCase{"OtherWord", "invoice", "SELECT * FROM orders", false},
                      SearchCase{"EmptyText", "a", "", false}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Spacing, Search,
    ::testing::Values(SearchCase{"PhraseAcrossALineBreak", "status = 'paid'", "SET status =\n    'paid'", true},
                      SearchCase{"PhraseAcrossCrLfAndTabs", "where id", "WHERE\r\n\t id = 1", true},
                      SearchCase{"SpacingInTheTypedWords", "where\n\t  id", "WHERE id", true},
                      SearchCase{"SpacingAroundTheTypedWords", "  orders \t", "FROM orders", true},
                      SearchCase{"SpaceTypedWhereTheTextHasNone", "a b", "ab", false},
                      SearchCase{"SpaceInTheTextWhereNoneIsTyped", "ab", "a b", false},
                      SearchCase{"SpaceAtTheTextsEnd", "a b", "a ", false}),
    [](const auto& info) { return info.param.name; });

// Bytes that are not UTF-8 match only themselves, wherever they are.
INSTANTIATE_TEST_SUITE_P(NotUtf8, Search,
                         ::testing::Values(SearchCase{"LoneLeadByte", "\xC3", "a\xC3z", true},
                                           SearchCase{"LoneLeadByteIsNoCharacter", "\xC3", "\xC3\xA7", false},
                                           SearchCase{"InvalidBytes", "\xFF\xFEx", "a\xFF\xFEX", true},
                                           SearchCase{"OtherInvalidByte", "\xFF", "\xFE", false},
                                           SearchCase{"OverlongSlashIsNoSlash", "/", "\xC0\xAF", false},
                                           SearchCase{"EncodedSurrogateIsBytes", "\xED\xA0\x80", "x\xED\xA0\x80", true},
                                           SearchCase{"NulByte", std::string("a\0b", 3), std::string("xA\0B", 4),
                                                      true}),
                         [](const auto& info) { return info.param.name; });

// The text is passed over eight bytes at a time where it holds no byte a
// match may start with: the words are found wherever they are placed among
// near misses, and the near misses alone are not found.
TEST(SearchWords, FoundAtEveryPlaceAmongNearMisses) {
    struct Placed {
        std::string typed;
        std::string written;
        std::string nearMisses;
    };
    const Placed cases[] = {
        {"ırmak", "IRMAK", "iIıİ-irmaİ "},
        {"istanbul", "İstanbuL", "İİ iSTANBU ı"},
        {"şehir", "ŞEHİR", "şŞ-şehi\xC5"},
        {"a\nb", "A \t B", "a\n-b ab a-"},
    };
    for (const Placed& c : cases) {
        const sqltext::SearchWords words(c.typed);
        std::string misses;
        for (int i = 0; i < 6; ++i) misses += c.nearMisses;
        EXPECT_FALSE(words.foundIn(misses)) << c.typed;
        for (std::size_t at = 0; at <= misses.size(); ++at) {
            const std::string text = misses.substr(0, at) + c.written + misses.substr(at);
            EXPECT_TRUE(words.foundIn(text)) << c.typed << " in " << text;
        }
    }
}

TEST(SearchWords, NothingButSpacingIsEmptyAndInEveryText) {
    const sqltext::SearchWords words(" \t\r\n ");
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(words.foundIn(""));
    EXPECT_TRUE(words.foundIn("SELECT 1"));
    EXPECT_FALSE(sqltext::SearchWords(" x ").empty());
}

}  // namespace
}  // namespace velmarin
