#include "webview_runtime/runtime_version.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace velmarin::webview_runtime {
namespace {

struct ParseCase {
    std::string text;
    std::optional<VersionParts> expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text);
}

class ParseVersionTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionTest, ReadsDottedNumbersOrRejects) {
    EXPECT_EQ(parseVersion(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ParseVersionTest,
    testing::Values(ParseCase{"94.0.992.31", VersionParts{94, 0, 992, 31}},
                    ParseCase{"109.0.1518.78", VersionParts{109, 0, 1518, 78}}, ParseCase{"95", VersionParts{95}},
                    ParseCase{"094.00.0992.031", VersionParts{94, 0, 992, 31}},
                    ParseCase{"  94.0.992.31\r\n", VersionParts{94, 0, 992, 31}},
                    ParseCase{"94.0.992.31 beta", VersionParts{94, 0, 992, 31}},
                    ParseCase{"18446744073709551615.0", VersionParts{18446744073709551615ull, 0}},
                    ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt}, ParseCase{"beta", std::nullopt},
                    ParseCase{"94..992.31", std::nullopt}, ParseCase{"94.0.992.", std::nullopt},
                    ParseCase{".94.0", std::nullopt}, ParseCase{"94.0.992.31beta", std::nullopt},
                    ParseCase{"94.0.x.31", std::nullopt}, ParseCase{"-94.0.992.31", std::nullopt},
                    ParseCase{"+94.0.992.31", std::nullopt}, ParseCase{"94,0,992,31", std::nullopt},
                    ParseCase{"18446744073709551616.0", std::nullopt}));

struct CompareCase {
    std::string left;
    std::string right;
    int expectedSign;
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.left << " vs " << c.right;
}

class CompareVersionsTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareVersionsTest, ComparesPartByPartAsNumbers) {
    const auto& c = GetParam();
    const int forward = compareVersions(*parseVersion(c.left), *parseVersion(c.right));
    const int backward = compareVersions(*parseVersion(c.right), *parseVersion(c.left));
    EXPECT_EQ((forward > 0) - (forward < 0), c.expectedSign) << c.left << " vs " << c.right;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.expectedSign) << c.right << " vs " << c.left;
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareVersionsTest,
                         testing::Values(CompareCase{"94.0.992.31", "94.0.992.31", 0},
                                         // As numbers, not as text: "1000" > "992" although "1" < "9".
                                         CompareCase{"94.0.1000.0", "94.0.992.31", 1},
                                         CompareCase{"100.0.0.0", "94.0.992.31", 1},
                                         CompareCase{"94.0.992.4", "94.0.992.31", -1},
                                         // The first differing part decides, whatever follows.
                                         CompareCase{"93.9999.9999.9999", "94.0.0.0", -1},
                                         // Missing parts count as 0.
                                         CompareCase{"95", "95.0.0.0", 0}, CompareCase{"94", "94.0.992.31", -1},
                                         CompareCase{"94.0.992.31.1", "94.0.992.31", 1},
                                         CompareCase{"94.0.992.31.0", "94.0.992.31", 0}));

struct ClassifyCase {
    std::optional<std::string> installed;
    RuntimeStatus expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << (c.installed ? testing::PrintToString(*c.installed) : std::string("no runtime"));
}

class ClassifyRuntimeTest : public testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyRuntimeTest, ComparesAgainstTheMinimum) {
    const auto& installed = GetParam().installed;
    EXPECT_EQ(classifyRuntime(installed ? std::optional<std::string_view>(*installed) : std::nullopt),
              GetParam().expected)
        << installed.value_or("(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Runtimes, ClassifyRuntimeTest,
    testing::Values(
        ClassifyCase{std::nullopt, RuntimeStatus::Missing}, ClassifyCase{"94.0.992.31", RuntimeStatus::UpToDate},
        ClassifyCase{"94.0.992.32", RuntimeStatus::UpToDate}, ClassifyCase{"94.0.1000.0", RuntimeStatus::UpToDate},
        ClassifyCase{"120.0.2210.91", RuntimeStatus::UpToDate}, ClassifyCase{"95", RuntimeStatus::UpToDate},
        ClassifyCase{"94.0.992.31 beta", RuntimeStatus::UpToDate}, ClassifyCase{"94.0.992.30", RuntimeStatus::Outdated},
        ClassifyCase{"94.0.991.99", RuntimeStatus::Outdated}, ClassifyCase{"93.0.961.52", RuntimeStatus::Outdated},
        ClassifyCase{"94", RuntimeStatus::Outdated}, ClassifyCase{"0.0.0.0", RuntimeStatus::Outdated},
        // Unreadable versions are offered the update rather than trusted.
        ClassifyCase{"", RuntimeStatus::Outdated}, ClassifyCase{"unknown", RuntimeStatus::Outdated},
        ClassifyCase{"120.0.x.1", RuntimeStatus::Outdated}));

}  // namespace
}  // namespace velmarin::webview_runtime
