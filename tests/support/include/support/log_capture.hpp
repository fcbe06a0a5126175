#pragma once
// Collects the log's lines while it lives, instead of standard error.

#include <mutex>
#include <string>
#include <vector>

#include "log/log.hpp"

namespace velmarin::testing {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, each with its date and time removed and without its
    // line end, in the order written.
    std::vector<std::string> messages() const;
    // The complete lines so far, as written.
    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    log::Sink previous_;
};

}  // namespace velmarin::testing
