// Text written as a JSON string literal: valid JSON whatever bytes it holds,
// and safe inside a script.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <random>

#include "json/json_string.hpp"

namespace velmarin {
namespace {

std::string jsonString(std::string_view text) {
    std::string out = "prefix:";
    json::appendJsonString(out, text);
    EXPECT_EQ(out.rfind("prefix:", 0), 0u) << "appends after what is there";
    return out.substr(7);
}

struct StringCase {
    std::string name;
    std::string text;
    std::string json;  // the JSON string literal written for text
    // Test names show the case, not its bytes.
    friend void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }
};

class JsonString : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonString, IsEscaped) {
    EXPECT_EQ(jsonString(GetParam().text), GetParam().json);
}

TEST_P(JsonString, ParsesBack) {
    EXPECT_EQ(nlohmann::json::parse(jsonString(GetParam().text)).get<std::string>(),
              nlohmann::json::parse(GetParam().json).get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonString,
    ::testing::Values(StringCase{"Plain", "SELECT * FROM t", R"("SELECT * FROM t")"},
                      StringCase{"QuoteAndBackslash", R"(a "b" \c)", R"("a \"b\" \\c")"},
                      StringCase{"ShortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
                      StringCase{"OtherControls", std::string("\x01\x1f\0z", 4), R"("\u0001\u001f\u0000z")"},
                      StringCase{"SlashAndDeleteStay", "a/b\x7f", "\"a/b\x7f\""},
                      StringCase{"Turkish", "Bağlantı Hatası ✓ 😀", "\"Bağlantı Hatası ✓ 😀\""},
                      StringCase{"LineSeparators", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
                      StringCase{"ClosingTag", "</script></", R"("<\/script><\/")"},
                      StringCase{"OtherAngles", "a<b <!-- c> /d", R"("a<b <!-- c> /d")"},
                      StringCase{"AngleAtTheEnd", "x<", R"("x<")"},
                      StringCase{"LoneContinuation", "a\x80z", R"("a\ufffdz")"},
                      StringCase{"CutSequence", "a\xC4", R"("a\ufffd")"},
                      StringCase{"Overlong", "\xC0\xAF", R"("\ufffd\ufffd")"},
                      StringCase{"OverlongThreeBytes", "\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")"},
                      StringCase{"Surrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
                      StringCase{"AboveUnicode", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
                      StringCase{"Latin1", "caf\xE9!", R"("caf\ufffd!")"}),
    [](const auto& info) { return info.param.name; });

TEST(JsonStringText, FindsTheByteToEscapeAtEveryPositionOfALongText) {
    const std::vector<std::pair<std::string, std::string>> specials = {
        {"\"", R"(\")"},         {"\\", R"(\\)"}, {"\x01", R"(\u0001)"},
        {"\x1f", R"(\u001f)"},   {"\n", R"(\n)"}, {"\x80", R"(\ufffd)"},
        {"\xff", R"(\ufffd)"},   {"ı", "ı"},      {"</", R"(<\/)"},
        {"\u2028", R"(\u2028)"}, {"<", "<"}};
    for (const auto& [special, escaped] : specials) {
        for (std::size_t position = 0; position < 24; ++position) {
            std::string text(24, '!');
            text.replace(position, 1, special);
            std::string expected = "\"" + std::string(position, '!') + escaped + std::string(23 - position, '!') + "\"";
            EXPECT_EQ(jsonString(text), expected) << "position " << position;
        }
    }
}

// A long text is escaped a piece at a time; whatever straddles the end of a
// piece is escaped as a whole.
TEST(JsonStringText, EscapesWhatStraddlesThePiecesOfALongText) {
    const std::vector<std::pair<std::string, std::string>> specials = {
        {"</", R"(<\/)"}, {"é", "é"}, {"\u2028", R"(\u2028)"}, {"😀", "😀"}, {"\xff", R"(\ufffd)"}, {"\n", R"(\n)"}};
    const std::size_t piece = json::json_string_detail::kPieceSize;
    for (const auto& [special, escaped] : specials) {
        for (std::size_t before : {piece - 3, piece - 2, piece - 1, piece, 2 * piece - 1}) {
            std::string text = std::string(before, 'a') + special + std::string(piece, 'b');
            std::string expected = "\"" + std::string(before, 'a') + escaped + std::string(piece, 'b') + "\"";
            EXPECT_EQ(jsonString(text), expected) << "after " << before << " bytes";
        }
    }
}

TEST(JsonStringText, BufferWritesRawTextAndStringsInOrder) {
    json::JsonBuffer buffer("[");
    buffer.reserve(4);
    for (int i = 0; i < 3000; ++i) {
        buffer.appendRaw(i == 0 ? "" : ",");
        buffer.appendString(std::to_string(i) + "\"");
    }
    buffer.appendRaw(']');
    std::string text = std::move(buffer).take();
    auto parsed = nlohmann::json::parse(text);
    ASSERT_EQ(parsed.size(), 3000u);
    EXPECT_EQ(parsed[2999].get<std::string>(), "2999\"");
    // Reading the buffer after take is the point: it is left empty.
    EXPECT_EQ(buffer.size(), 0u) << "take leaves the buffer empty";  // NOLINT(bugprone-use-after-move)
}

// Integers are written in place, right after what precedes them, whatever
// room is left; the extremes take the most digits.
TEST(JsonStringText, BufferWritesIntegersAsTheirDecimalDigits) {
    const std::int64_t values[] = {
        0, 7, -1, 1234567890123, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (std::size_t filled : {std::size_t{0}, std::size_t{65530}}) {
        json::JsonBuffer buffer(std::string(filled, 'x'));
        std::string expected(filled, 'x');
        for (std::int64_t value : values) {
            buffer.appendInteger(value);
            buffer.appendRaw(',');
            expected += std::to_string(value) + ",";
        }
        EXPECT_EQ(std::move(buffer).take(), expected) << "after " << filled << " bytes";
    }
}

TEST(JsonStringText, RandomBytesAlwaysGiveValidJson) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = 0; i < 24; ++i) text.push_back(static_cast<char>(byte(random)));
        for (int i = 0; i < 24; ++i) text.push_back(static_cast<char>(byte(random) | 0x80));
        std::string written = jsonString(text);
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
        EXPECT_EQ(written.find("</"), std::string::npos) << written;
    }
}

}  // namespace
}  // namespace velmarin
