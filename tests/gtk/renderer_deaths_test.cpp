// When a renderer that keeps dying is no longer restored.

#include "shell/gtk/renderer_deaths.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell::gtk {
namespace {

using namespace std::chrono_literals;

TEST(RendererDeaths, TheThirdWithinAMinuteEndsTheRestoring) {
    const RendererDeaths::Clock::time_point t0{};
    RendererDeaths deaths;
    EXPECT_TRUE(deaths.recordAndMayReload(t0));
    EXPECT_TRUE(deaths.recordAndMayReload(t0 + 30s));
    EXPECT_TRUE(deaths.recordAndMayReload(t0 + 61s)) << "the first is more than a minute old";
    EXPECT_FALSE(deaths.recordAndMayReload(t0 + 62s)) << "three within a minute";
}

}  // namespace
}  // namespace velmarin::shell::gtk
