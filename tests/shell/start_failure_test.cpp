#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "shell/start_failure.hpp"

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

// What reportStartFailure writes to a pipe.
std::string reported(const StartFailure& failure) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    reportStartFailure(pipeEnds[1], failure);
    ::close(pipeEnds[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) written.append(buffer, n);
    ::close(pipeEnds[0]);
    return written;
}

TEST_P(StartFailureTest, WritesTheWholeLineToTheDescriptorAndEndsWithStatusZero) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(startFailureLine(c.error), c.expected);

    const StartFailure failure(c.error);
    EXPECT_EQ(failure.what(), c.error);
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(reported(failure), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(FailureCase{"Display", "cannot open the display", "Error: cannot open the display\n"},
                      FailureCase{"Runtime", "WebView2 runtime not installed",
                                  "Error: WebView2 runtime not installed\n"},
                      FailureCase{"Empty", "", "Error: \n"},
                      FailureCase{"NonAscii", "Bağlantı kurulamadı", "Error: Bağlantı kurulamadı\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartFailure, AWindowThatCannotBeSetUpIsReportedInItsOwnWordsWithItsStatus) {
    const StartFailure failure("no page", 1, "2026/12/16 10:00:00 no page\n");
    EXPECT_STREQ(failure.what(), "no page");
    EXPECT_EQ(failure.status(), 1);
    EXPECT_EQ(reported(failure), "2026/12/16 10:00:00 no page\n");
}

}  // namespace
}  // namespace velmarin::shell
