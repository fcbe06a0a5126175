// The file that keeps the window's size: what a damaged, foreign or
// hand-edited file reads as, that a size written is the size read at the
// next start, and how a kept size fits a smaller monitor.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/gtk/window_size.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::shell::gtk {
namespace {

namespace fs = std::filesystem;
using velmarin::testing::TempDir;

TEST(WindowSizeFileTest, IsWindowIniInTheProgramsSettingsFolder) {
    EXPECT_EQ(windowSizeFile("/home/ayse/.config"), fs::path("/home/ayse/.config/velmarin/window.ini"));
}

struct ParseCase {
    std::string name, text;
    std::optional<WindowSize> size;
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

class ParseWindowSizeTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWindowSizeTest, ReadsASizeOnlyFromAWholeOne) {
    EXPECT_EQ(parseWindowSize(GetParam().text), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWindowSizeTest,
    ::testing::Values(ParseCase{"AsWritten", "[Window]\nwidth=1200\nheight=800\n", WindowSize{1200, 800}},
                      ParseCase{"WithACommentAndOtherKeys", "# kept\n[Window]\nheight=640\nx=3\nwidth=480\n",
                                WindowSize{480, 640}},
                      ParseCase{"SmallestAndLargest", "[Window]\nwidth=200\nheight=16384\n", WindowSize{200, 16384}},
                      ParseCase{"Empty", "", std::nullopt}, ParseCase{"NotAKeyFile", "1200x800", std::nullopt},
                      ParseCase{"NoHeight", "[Window]\nwidth=1200\n", std::nullopt},
                      ParseCase{"OtherGroup", "[Zoom]\nwidth=1200\nheight=800\n", std::nullopt},
                      ParseCase{"NotANumber", "[Window]\nwidth=wide\nheight=800\n", std::nullopt},
                      ParseCase{"AFraction", "[Window]\nwidth=1200.5\nheight=800\n", std::nullopt},
                      ParseCase{"TooSmall", "[Window]\nwidth=199\nheight=800\n", std::nullopt},
                      ParseCase{"TooLarge", "[Window]\nwidth=1200\nheight=16385\n", std::nullopt},
                      ParseCase{"Negative", "[Window]\nwidth=-1200\nheight=800\n", std::nullopt},
                      ParseCase{"Overflowing", "[Window]\nwidth=99999999999999999999\nheight=800\n", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(WindowSizeFileTest, ASizeWrittenIsReadBackAndReplacesTheOneBefore) {
    TempDir dir;
    const fs::path file = windowSizeFile(dir.path() / "config");
    EXPECT_EQ(readWindowSize(file), std::nullopt) << "no file yet";
    writeWindowSize(file, {1040, 760});
    EXPECT_EQ(readWindowSize(file), (WindowSize{1040, 760}));
    writeWindowSize(file, {900, 700});
    EXPECT_EQ(readWindowSize(file), (WindowSize{900, 700}));
    EXPECT_EQ(parseWindowSize(formatWindowSize({321, 654})), (WindowSize{321, 654}));
}

TEST(WindowSizeFileTest, AFileThatCannotBeWrittenThrowsAndNothingIsKept) {
    TempDir dir;
    // Its folder's place is taken by a file.
    std::ofstream(dir.file("config")) << "not a folder";
    const fs::path file = windowSizeFile(dir.path() / "config");
    EXPECT_THROW(writeWindowSize(file, {1040, 760}), std::runtime_error);
    EXPECT_EQ(readWindowSize(file), std::nullopt);
}

struct FitCase {
    std::string name;
    WindowSize size;
    Rect workArea;
    WindowSize fitted;
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
};

class FittedIntoTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedIntoTest, KeepsEachSideWithinTheWorkArea) {
    EXPECT_EQ(fittedInto(GetParam().size, GetParam().workArea), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Areas, FittedIntoTest,
                         ::testing::Values(FitCase{"Inside", {1040, 760}, {0, 0, 1280, 1024}, {1040, 760}},
                                           FitCase{"TooWide", {1900, 760}, {0, 27, 1280, 997}, {1280, 760}},
                                           FitCase{"TooTallAndWide", {1900, 1200}, {10, 0, 1366, 741}, {1366, 741}},
                                           FitCase{"NoAreaKnown", {1900, 1200}, {0, 0, 0, 0}, {1900, 1200}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::shell::gtk
