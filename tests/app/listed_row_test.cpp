// A kept listing's row read back from its text: the id and the query must
// come back byte for byte as the listing wrote them, whatever escapes the
// writer put in, above all quotes and backslashes next to each other, where
// a literal's end is easy to misjudge.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/listed_row.hpp"
#include "json/json_string.hpp"

namespace velmarin {
namespace {

struct ListedText {
    const char* name;
    std::string text;
    friend void PrintTo(const ListedText& c, std::ostream* out) { *out << c.name; }
};

class ListedRowText : public ::testing::TestWithParam<ListedText> {};

// A row as the listing writes it, with the text as both its id and its
// query.
std::string rowOf(const std::string& text) {
    json::JsonBuffer row;
    row.appendRaw(R"({"id":)");
    row.appendString(text);
    row.appendRaw(R"(,"query":)");
    row.appendString(text);
    row.appendRaw(R"(,"approved":0})");
    return std::move(row).take();
}

TEST_P(ListedRowText, ReadsBackAsWritten) {
    const std::string& text = GetParam().text;
    const std::string row = "[" + rowOf("before \\\"") + "," + rowOf(text) + "]";
    const std::size_t start = row.find(",{") + 1;
    std::string buffer;
    EXPECT_EQ(queryOfRowAt(row, start, buffer), text);
    EXPECT_EQ(idOfRowAt(row, start), text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListedRowText,
    ::testing::Values(ListedText{"Plain", "SELECT * FROM t"}, ListedText{"Empty", ""},
                      ListedText{"Quote", "SELECT \"a\" FROM t"}, ListedText{"EndsWithABackslash", "a\\"},
                      ListedText{"EndsWithTwoBackslashes", "a\\\\"}, ListedText{"BackslashThenQuote", "a\\\"b"},
                      ListedText{"TwoBackslashesThenQuote", "a\\\\\"b"}, ListedText{"OnlyAQuote", "\""},
                      ListedText{"LineBreakTabAndControl", "a\nb\tc\x01\x1f"},
                      ListedText{"ScriptEndAndLineSeparators", "</script>\u2028\u2029"},
                      ListedText{"TurkishAndAboveTheFirstPlane", "İı çğ \U0001F600 end"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin
