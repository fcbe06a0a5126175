/*
 * Checks that appendAsciiJson turns JSON text into ASCII-only JSON with the same values. The input
 * is already JSON, so its quotes and backslashes pass through untouched and only bytes outside
 * ASCII are rewritten. A table fixes the exact output, broken UTF-8 included, and a last test
 * parses input and output and compares them.
 */
#include "json/ascii_json.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmarin::json {
namespace {

struct AsciiCase {
    const char* name;
    std::string json;
    std::string ascii;
    friend void PrintTo(const AsciiCase& c, std::ostream* out) { *out << c.name; }
};

class AsciiJsonTest : public ::testing::TestWithParam<AsciiCase> {};

TEST_P(AsciiJsonTest, WritesEveryCharacterOutsideAsciiAsAnEscape) {
    std::string out = "prefix:";
    appendAsciiJson(out, GetParam().json);
    EXPECT_EQ(out, "prefix:" + GetParam().ascii);
    // char may be signed; without the cast a byte such as 0xC5 would be negative and pass as less
    // than 0x80.
    for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiJsonTest,
    ::testing::Values(AsciiCase{"Empty", "", ""},
                      AsciiCase{"AsciiAsItIs", R"([{"id":"1","query":"SELECT '<\/x>' \"q\"","approved":0}])",
                                R"([{"id":"1","query":"SELECT '<\/x>' \"q\"","approved":0}])"},
                      AsciiCase{"TwoBytes", "\"ş ç\"", R"("\u015f \u00e7")"},
                      AsciiCase{"ThreeBytes", "\"€\"", R"("\u20ac")"},
                      AsciiCase{"LineSeparator", "\"a\u2028b\"", R"("a\u2028b")"},
                      AsciiCase{"FourBytesAsASurrogatePair", "\"😀\"", R"("\ud83d\ude00")"},
                      AsciiCase{"LongAsciiRunThenLetter", "\"" + std::string(37, 'a') + "ı\"",
                                "\"" + std::string(37, 'a') + R"(\u0131")"},
                      AsciiCase{"StrayByte",
                                "\"a\xff"
                                "b\"",
                                R"("a\ufffdb")"},
                      AsciiCase{"TruncatedSequenceAtTheEnd", "\"\xc5", R"("\ufffd)"},
                      AsciiCase{"Overlong", "\"\xc0\xaf\"", R"("\ufffd\ufffd")"},
                      AsciiCase{"Surrogate", "\"\xed\xa0\x80\"", R"("\ufffd\ufffd\ufffd")"},
                      AsciiCase{"AboveUnicode", "\"\xf4\x90\x80\x80\"", R"("\ufffd\ufffd\ufffd\ufffd")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiJsonTest, ThePageReadsTheSameValues) {
    // U+2029 stands in an ordinary literal because a raw one would keep the backslash and hold the
    // escape, not the character.
    const std::string json = R"([{"id":"ğ1","query":"SELECT 'İstanbul', '€', '😀', 'a)"
                             "\u2029"
                             R"(b'","approved":0}])";
    std::string ascii;
    appendAsciiJson(ascii, json);
    EXPECT_EQ(nlohmann::json::parse(ascii), nlohmann::json::parse(json));
}

}  // namespace
}  // namespace velmarin::json
