#include "support/log_capture.hpp"

namespace velmarin::testing {

LogCapture::LogCapture() {
    previous_ = log::setSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

LogCapture::~LogCapture() {
    log::setSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::messages() const {
    constexpr std::size_t kStampLength = sizeof("2006/01/02 15:04:05 ") - 1;
    std::vector<std::string> messages;
    for (const std::string& line : lines()) {
        std::string message = line.substr(kStampLength);
        if (!message.empty() && message.back() == '\n') message.pop_back();
        messages.push_back(std::move(message));
    }
    return messages;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace velmarin::testing
