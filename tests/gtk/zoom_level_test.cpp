// The page's zoom steps and the file that keeps the user's level: what a
// damaged or foreign file reads as, and that a level written is the level
// read at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "shell/gtk/zoom_level.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::shell::gtk {
namespace {

namespace fs = std::filesystem;
using velmarin::testing::TempDir;

void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ZoomStepsTest, RunFromHalfToThreeTimesThroughTheUnzoomedPage) {
    EXPECT_EQ(kZoomSteps.front(), 0.5);
    EXPECT_EQ(kZoomSteps.back(), 3.0);
    EXPECT_NE(std::find(kZoomSteps.begin(), kZoomSteps.end(), kUnzoomed), kZoomSteps.end());
    EXPECT_TRUE(std::is_sorted(kZoomSteps.begin(), kZoomSteps.end()));
}

struct StepCase {
    double from, in, out;
    // Test names show the levels, not their bytes.
    friend void PrintTo(const StepCase& c, std::ostream* out) {
        *out << "from " << c.from << ": in " << c.in << ", out " << c.out;
    }
};

class ZoomStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ZoomStepTest, GoesToTheNeighbouringStep) {
    EXPECT_DOUBLE_EQ(zoomedIn(GetParam().from), GetParam().in);
    EXPECT_DOUBLE_EQ(zoomedOut(GetParam().from), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Levels, ZoomStepTest,
                         ::testing::Values(StepCase{1.0, 1.1, 0.9}, StepCase{0.5, 0.67, 0.5},  // the smallest stays
                                           StepCase{3.0, 3.0, 2.5},                            // the largest stays
                                           StepCase{1.3, 1.5, 1.25},                           // between two steps
                                           StepCase{1.1000001, 1.25, 1.0}));  // a step read back inexactly

TEST(ZoomLevelFileTest, LiesInAFolderOfTheProgramsOwnInTheSettingsFolder) {
    EXPECT_EQ(zoomLevelFile("/home/ayse/.config"), fs::path("/home/ayse/.config/velmarin/zoom-level"));
}

struct ParseCase {
    const char* name;
    std::string text;
    std::optional<double> level;
    friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
};

class ParseZoomLevelTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseZoomLevelTest, ReadsALevelOrNothing) {
    EXPECT_EQ(parseZoomLevel(GetParam().text), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseZoomLevelTest,
    ::testing::Values(ParseCase{"AsWritten", "1.25\n", 1.25}, ParseCase{"WhiteSpaceAround", "  2\r\n\n", 2.0},
                      ParseCase{"Smallest", "0.5", 0.5}, ParseCase{"Largest", "3", 3.0},
                      ParseCase{"Empty", "", std::nullopt}, ParseCase{"Blank", " \n", std::nullopt},
                      ParseCase{"BelowTheSteps", "0.49", std::nullopt},
                      ParseCase{"AboveTheSteps", "3.01", std::nullopt}, ParseCase{"Negative", "-1", std::nullopt},
                      ParseCase{"NotANumber", "nan", std::nullopt}, ParseCase{"Infinite", "inf", std::nullopt},
                      ParseCase{"Comma", "1,5", std::nullopt}, ParseCase{"TrailingText", "1.5x", std::nullopt},
                      ParseCase{"TwoNumbers", "1.5\n2", std::nullopt},
                      ParseCase{"Binary", std::string("1\0.5", 4), std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ZoomLevelStorageTest, EveryStepWrittenIsReadBackTheSame) {
    TempDir dir;
    const fs::path file = zoomLevelFile(dir.path() / "config");
    for (double step : kZoomSteps) {
        writeZoomLevel(file, step);
        EXPECT_EQ(readZoomLevel(file), step);
    }
    EXPECT_EQ(readFile(file), "3\n");
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(ZoomLevelStorageTest, AMissingOrDamagedFileKeepsNoLevel) {
    TempDir dir;
    const fs::path file = zoomLevelFile(dir.path());
    EXPECT_EQ(readZoomLevel(file), std::nullopt);

    // Zeros left by a crash, bytes that are no text, a file far too long.
    for (const std::string& damaged : {std::string(8, '\0'), std::string("\xff\xfe"), std::string(4096, '1')}) {
        writeFile(file, damaged);
        EXPECT_EQ(readZoomLevel(file), std::nullopt) << damaged.size() << " bytes";
    }
    // A folder where the file should be.
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_EQ(readZoomLevel(file), std::nullopt);
}

TEST(ZoomLevelStorageTest, AWriteThatCannotReplaceTheFileSaysWhyAndLeavesNothingBehind) {
    TempDir dir;
    const fs::path file = zoomLevelFile(dir.path());
    // A folder with something in it where the file should be: not even the
    // superuser can move a file over it.
    writeFile(file / "kept", "");
    EXPECT_THROW(writeZoomLevel(file, 2.0), std::runtime_error);
    EXPECT_TRUE(fs::exists(file / "kept"));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(ZoomLevelStorageTest, AFolderThatCannotBeMadeSaysWhy) {
    TempDir dir;
    writeFile(dir.path() / "velmarin", "a file where the folder should be");
    try {
        writeZoomLevel(zoomLevelFile(dir.path()), 2.0);
        ADD_FAILURE() << "the level was kept";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()), "");
    }
}

}  // namespace
}  // namespace velmarin::shell::gtk
