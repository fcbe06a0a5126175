// The log line: its date and time prefix, its line end, and whole lines on
// standard error when many threads write at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "log/log.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

// Sets the time zone for the life of the object, then restores it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* current = std::getenv("TZ")) previous_ = current;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

struct LineCase {
    const char* zone;
    std::int64_t secondsSinceEpoch;
    std::string message;
    std::string expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const LineCase& c, std::ostream* out) {
        *out << c.zone << ' ' << c.secondsSinceEpoch << ' ' << ::testing::PrintToString(c.message);
    }
};

class LogLineFormat : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineFormat, PutsLocalDateAndTimeBeforeTheMessage) {
    const LineCase& c = GetParam();
    TimeZone zone(c.zone);
    auto when = std::chrono::system_clock::time_point(std::chrono::seconds(c.secondsSinceEpoch));
    EXPECT_EQ(log::formatLine(when, c.message), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogLineFormat,
                         ::testing::Values(LineCase{"UTC0", 1234567890, "DB Connected successfully.",
                                                    "2009/02/13 23:31:30 DB Connected successfully.\n"},
                                           // Single digits are padded; the local zone, not UTC, decides the date.
                                           LineCase{"UTC0", 0, "x", "1970/01/01 00:00:00 x\n"},
                                           LineCase{"EAST-3", 1234567890, "x", "2009/02/14 02:31:30 x\n"},
                                           LineCase{"WEST+10", 1234567890, "x", "2009/02/13 13:31:30 x\n"},
                                           // A message that already ends its line gets no second line end.
                                           LineCase{"UTC0", 1234567890, "done\n", "2009/02/13 23:31:30 done\n"},
                                           LineCase{"UTC0", 1234567890, "", "2009/02/13 23:31:30 \n"}));

TEST(LogSink, CapturesLinesAndPutsThePreviousSinkBack) {
    std::vector<std::string> outer;
    log::Sink original = log::setSink([&](std::string_view line) { outer.emplace_back(line); });
    {
        testing::LogCapture capture;
        log::print("inner");
        EXPECT_EQ(capture.messages(), std::vector<std::string>{"inner"});
    }
    log::print("outer");
    log::setSink(std::move(original));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_TRUE(std::regex_match(outer[0], std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d outer\n)"))) << outer[0];
}

// Points file descriptor 2 at a file for the life of the object.
class StandardErrorToFile {
public:
    explicit StandardErrorToFile(const std::string& path) {
        saved_ = ::dup(STDERR_FILENO);
        int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StandardErrorToFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

TEST(LogStandardError, ManyThreadsWriteWholeLinesOneAtATime) {
    testing::TempDir dir;
    const std::string output = dir.file("stderr.txt");
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 300;
    // Long lines, well past what a single small write would carry.
    const std::string filler(5000, 'x');
    {
        StandardErrorToFile redirect(output);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int n = 0; n < kLinesEach; ++n)
                    log::print("thread " + std::to_string(t) + " line " + std::to_string(n) + " " + filler);
            });
        for (auto& thread : threads) thread.join();
    }

    std::ifstream in(output);
    std::regex shape(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d thread (\d+) line (\d+) x{5000})");
    std::set<std::pair<int, int>> seen;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line.substr(0, 80);
        seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLinesEach));
}

}  // namespace
}  // namespace velmarin
