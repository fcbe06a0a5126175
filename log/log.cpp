#include "log/log.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace velmarin::log {
namespace {

// Writes the whole line to standard error, going on after partial writes and
// interruptions so a line is never cut short by the system.
void writeToStandardError(std::string_view line) {
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere left to report a failing standard error
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// One lock guards the sink: it is swapped and called under the lock, so lines
// from different threads never interleave.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Sink& currentSink() {
    static Sink sink;
    return sink;
}

}  // namespace

std::string formatLine(std::chrono::system_clock::time_point when, std::string_view message) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);

    char stamp[32];
    int stampLength = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", local.tm_year + 1900,
                                    local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

    std::string line;
    line.reserve(static_cast<std::size_t>(stampLength) + message.size() + 1);
    line.append(stamp, static_cast<std::size_t>(stampLength));
    line.append(message);
    if (message.empty() || message.back() != '\n') line.push_back('\n');
    return line;
}

void print(std::string_view message) {
    std::string line = formatLine(std::chrono::system_clock::now(), message);
    std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(line);
    else
        writeToStandardError(line);
}

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace velmarin::log
