// The small rules of the GTK backend: where the web view keeps its data, its
// background, which path a scheme request asks for, and a filter's single
// patterns.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/native_dialogs.hpp"
#include "shell/gtk/scheme_handler.hpp"
#include "shell/gtk/web_view.hpp"

namespace velmarin::shell::gtk {
namespace {

// Compares the results of four functions, webViewDataFolder, webViewBackground, requestPath and
// splitPatterns, with fixed values, and creates no widget to do so. The last three are
// table-driven: a case struct holds an input and its expected result, the fixture class carries it
// as the parameter, and the instantiation lists the cases and takes each test's name from the
// case. A new rule for one of these functions is therefore a new row, with a name unique in its
// table.
TEST(WebViewDataFolderTest, IsTheExecutableFileNameInsideTheUserDataFolder) {
    EXPECT_EQ(webViewDataFolder("/home/ayse/.local/share", "/usr/bin/velmarin"), "/home/ayse/.local/share/velmarin");
    // The last path component is taken whole, extension included.
    EXPECT_EQ(webViewDataFolder("/data", "/opt/tools/velmarin.bin"), "/data/velmarin.bin");
    // A slash already at the end of the folder is not doubled, and a path without a slash counts
    // as the file name itself.
    EXPECT_EQ(webViewDataFolder("/data/", "velmarin"), "/data/velmarin");
}

TEST(WebViewDataFolderTest, ExecutablePathNamesThisTestProgram) {
    // Depends on the name of the built test program: renaming that target means changing this text
    // too.
    EXPECT_EQ(webViewDataFolder("/d", executablePath()), "/d/velmarin_gtk_unit_tests");
}

struct BackgroundCase {
    const char* name;
    Rgba colour;
    GdkRGBA expected;
    friend void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }
};

class WebViewBackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(WebViewBackgroundTest, IsOpaqueForAnyAlphaButZero) {
    const GdkRGBA actual = webViewBackground(GetParam().colour);
    const GdkRGBA& expected = GetParam().expected;
    EXPECT_DOUBLE_EQ(actual.red, expected.red);
    EXPECT_DOUBLE_EQ(actual.green, expected.green);
    EXPECT_DOUBLE_EQ(actual.blue, expected.blue);
    EXPECT_DOUBLE_EQ(actual.alpha, expected.alpha);
}

// Colour bytes are divided by 255, so 51 becomes 0.2, but alpha is not scaled: 1 and 128 both give
// 1.0, and only 0 gives 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebViewBackgroundTest,
    ::testing::Values(BackgroundCase{"WhiteWithAlphaOne", {255, 255, 255, 1}, {1.0, 1.0, 1.0, 1.0}},
                      BackgroundCase{"Opaque", {0, 51, 255, 255}, {0.0, 0.2, 1.0, 1.0}},
                      BackgroundCase{"HalfAlpha", {255, 0, 0, 128}, {1.0, 0.0, 0.0, 1.0}},
                      BackgroundCase{"Transparent", {255, 255, 255, 0}, {1.0, 1.0, 1.0, 0.0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    const char* name;
    std::string uri;
    // nullopt stands for text that is no URI; a valid URI without a path gives an empty string
    // instead.
    std::optional<std::string> expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class SchemeRequestPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SchemeRequestPathTest, TakesThePathAsSent) {
    EXPECT_EQ(requestPath(GetParam().uri), GetParam().expected);
}

// In the dot segment case the first ".." removes "assets" and the second finds nothing left above
// the root, which leaves "/index.html". "%2F" stays encoded, so it cannot be mistaken for a
// separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeRequestPathTest,
    ::testing::Values(
        PathCase{"Root", "velmarin://app.localhost/", "/"}, PathCase{"NoPath", "velmarin://app.localhost", ""},
        PathCase{"Asset", "velmarin://app.localhost/assets/index.ebbe9039.js", "/assets/index.ebbe9039.js"},
        PathCase{"QueryAndFragmentDropped", "velmarin://app.localhost/index.html?x=1#top", "/index.html"},
        PathCase{"StaysEncoded", "velmarin://app.localhost/a%20b/c%2Fd", "/a%20b/c%2Fd"},
        PathCase{"DotSegmentsResolved", "velmarin://app.localhost/assets/../../index.html", "/index.html"},
        PathCase{"NotAUri", "not a uri", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PatternCase {
    const char* name;
    std::string patterns;
    std::vector<std::string> expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class SplitPatternsTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(SplitPatternsTest, GivesEachPatternOnce) {
    EXPECT_EQ(splitPatterns(GetParam().patterns), GetParam().expected);
}

// " *.db ; ;*.sqlite;" splits at the semicolons into four parts; blanks are trimmed and the two
// parts left empty are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPatternsTest,
    ::testing::Values(PatternCase{"Three", "*.db;*.sqlite;*.sqlite3", {"*.db", "*.sqlite", "*.sqlite3"}},
                      PatternCase{"One", "*.db", {"*.db"}},
                      PatternCase{"BlanksAndEmptyParts", " *.db ; ;*.sqlite;", {"*.db", "*.sqlite"}},
                      PatternCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::shell::gtk
