#include <gtest/gtest.h>

#include "shell/gtk/window_placement.hpp"

namespace velmarin::shell::gtk {
namespace {

struct PlacementCase {
    const char* name;
    Rect workArea;
    int outerWidth, outerHeight;
    FrameExtents frame;
    Placement expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class CentredPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CentredPlacementTest, CentresTheOuterSizeInTheWorkArea) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(centredPlacement(c.workArea, c.outerWidth, c.outerHeight, c.frame), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CentredPlacementTest,
    ::testing::Values(PlacementCase{"NoFrame", {0, 0, 1280, 1024}, 900, 700, {}, {190, 162, 900, 700}},
                      // A task bar on the left and one at the top move the work area.
                      PlacementCase{"OffsetWorkArea", {64, 32, 1856, 1048}, 900, 700, {}, {542, 206, 900, 700}},
                      // Odd halves are rounded toward zero: 1365/2 = 682, 901/2 = 450.
                      PlacementCase{"OddSizes", {0, 0, 1365, 767}, 901, 701, {}, {232, 33, 901, 701}},
                      // A window larger than the work area starts before it.
                      PlacementCase{"LargerThanWorkArea", {0, 0, 640, 480}, 900, 700, {}, {-130, -110, 900, 700}},
                      // A monitor left of the primary one has negative coordinates.
                      PlacementCase{"MonitorOnTheLeft", {-1920, 0, 1920, 1080}, 900, 700, {}, {-1410, 190, 900, 700}},
                      // The frame comes off the client size, the outer corner stays.
                      PlacementCase{"WithFrame", {0, 0, 1280, 1024}, 900, 700, {1, 1, 37, 1}, {190, 162, 898, 662}},
                      PlacementCase{
                          "FrameLargerThanWindow", {0, 0, 1280, 1024}, 10, 10, {8, 8, 30, 8}, {635, 507, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::shell::gtk
