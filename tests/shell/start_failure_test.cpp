#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "shell/window.hpp"

namespace velmarin::shell {
namespace {

struct FailureCase {
    const char* name;
    std::string error;
    std::string expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class StartFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartFailureTest, WritesTheWholeLineToTheDescriptor) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(startFailureLine(c.error), c.expected);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    reportStartFailure(pipeEnds[1], c.error);
    ::close(pipeEnds[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, n);
    ::close(pipeEnds[0]);
    EXPECT_EQ(written, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(FailureCase{"Display", "cannot open the display", "Error: cannot open the display\n"},
                      FailureCase{"Runtime", "WebView2 runtime not installed", "Error: WebView2 runtime not installed\n"},
                      FailureCase{"Empty", "", "Error: \n"},
                      FailureCase{"NonAscii", "Bağlantı kurulamadı", "Error: Bağlantı kurulamadı\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::shell
