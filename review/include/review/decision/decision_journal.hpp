#pragma once
// The program's one decision log, shared by every call that decides a row or
// reads the log. The log is opened at its first use; an open that failed
// (a damaged file, a read-only folder, a log of a newer version) is kept as
// the reason, and tried again at the next use, so that a log mended while
// the program runs is taken up without a restart.
//
// One connection serves every caller, one at a time: the log's writes are
// few and short next to the reviewed file's, and its chain needs them in
// one order anyway.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "decisions/decision_log.hpp"
#include "review/rows/operation_failed.hpp"

namespace velmarin {

class DecisionJournal {
public:
    // The log at path; nothing is opened yet.
    explicit DecisionJournal(std::string path) : path_(std::move(path)) {}

    const std::string& path() const noexcept { return path_; }

    // Opens the log if it is not open; answers nullopt when it is, or why
    // it could not be opened (the log's own error, its kind and text).
    std::optional<decisions::LogError> openFailure();

    // Runs fn(decisions::DecisionLog&) on the open log, alone, and answers
    // what fn answers. Throws DecisionLogUnavailable with openFailure's
    // reason when the log cannot be opened.
    template <typename Fn>
    decltype(auto) use(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return fn(openedLog());
    }

    // Runs fn(decisions::DecisionLog&) on the log, alone, if it is open;
    // opens nothing.
    template <typename Fn>
    void useIfOpen(Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (log_) fn(*log_);
    }

private:
    // The log, opened now if need be; throws DecisionLogUnavailable. Called with
    // mutex_ held.
    decisions::DecisionLog& openedLog();
    std::optional<decisions::LogError> openLocked();

    const std::string path_;
    std::mutex mutex_;
    std::unique_ptr<decisions::DecisionLog> log_;  // guarded by mutex_
};

}  // namespace velmarin
