// The status the process ends with, whatever left its program.

#include "desktop/exit_status.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/log_capture.hpp"

namespace velmarin {
namespace {

struct Ending {
    const char* name;
    std::function<int()> program;
    int status;
    std::vector<std::string> logged;
    friend void PrintTo(const Ending& c, std::ostream* out) { *out << c.name; }
};

class ExitStatus : public ::testing::TestWithParam<Ending> {};

TEST_P(ExitStatus, IsTheProgramsOwnOrAFailureWithOneLogLine) {
    testing::LogCapture log;
    EXPECT_EQ(exitStatusOf(GetParam().program), GetParam().status);
    EXPECT_EQ(log.messages(), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(Ending{"Returned", [] { return 255; }, 255, {}},
                      Ending{"StandardFailure",
                             []() -> int { throw std::runtime_error("the state folder is gone"); },
                             1,
                             {"The program ended on a failure nothing else handled: the state folder is gone"}},
                      Ending{"OtherFailure",
                             []() -> int { throw 42; },
                             1,
                             {"The program ended on a failure nothing else handled, of an unknown kind"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin
