// ASCII case: only A to Z have a case; every other byte, UTF-8 ones
// included, compares as itself.

#include "shell/ascii.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace velmarin::shell {
namespace {

struct CaseCase {
    const char* name;
    std::string_view a;
    std::string_view b;
    bool equal;
    friend void PrintTo(const CaseCase& c, std::ostream* out) { *out << c.name; }
};

class AsciiCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(AsciiCaseTest, ComparesIgnoringOnlyAsciiCase) {
    EXPECT_EQ(equalsIgnoringAsciiCase(GetParam().a, GetParam().b), GetParam().equal);
    EXPECT_EQ(equalsIgnoringAsciiCase(GetParam().b, GetParam().a), GetParam().equal) << "either way round";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AsciiCaseTest,
    ::testing::Values(CaseCase{"BothEmpty", "", "", true}, CaseCase{"EmptyAndNot", "", "a", false},
                      CaseCase{"Same", "app.localhost", "app.localhost", true},
                      CaseCase{"EveryLetter", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
                      CaseCase{"Mixed", "Content-Type", "content-TYPE", true},
                      CaseCase{"PrefixIsNotEqual", "velmarin", "velmarinx", false},
                      CaseCase{"OtherLetter", "html", "htmk", false},
                      // Bytes 0x20 apart that are not letters: '@' and '`',
                      // '[' and '{', '^' and '~', digits and control bytes.
                      CaseCase{"AtAndBacktick", "@", "`", false}, CaseCase{"Brackets", "[", "{", false},
                      CaseCase{"CaretAndTilde", "^", "~", false}, CaseCase{"DigitAndControl", "0", "\x10", false},
                      // Letters outside ASCII have no case here: UTF-8 'É' is
                      // not 'é' (their second bytes are 0x20 apart), nor is
                      // Latin-1's, as a Latin-1 locale would have it.
                      CaseCase{"Utf8AccentedLetters", "\xC3\x89", "\xC3\xA9", false},
                      CaseCase{"Latin1AccentedLetters", "\xC9", "\xE9", false},
                      CaseCase{"HighBytesAsThemselves", "a\xFF", "A\xFF", true},
                      CaseCase{"NulInside", std::string_view("a\0b", 3), std::string_view("A\0B", 3), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::shell
