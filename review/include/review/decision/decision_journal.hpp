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

    // Opens the log if it is not open; answers nullopt when it is, or the
    // reason it could not be opened (the log's own error text).
    std::optional<std::string> openFailure();

    // Runs fn(decisions::DecisionLog&) on the open log, alone, and answers
    // what fn answers. Throws DecisionLogUnavailable with openFailure's
    // reason when the log cannot be opened.
    template <typename Fn>
    decltype(auto) use(Fn&& fn) {
        std::lock_guard lock(mutex_);
        return fn(openedLog());
    }

private:
    // The log, opened now if need be; throws DecisionLogUnavailable. Called with
    // mutex_ held.
    decisions::DecisionLog& openedLog();
    std::optional<std::string> openLocked();

    const std::string path_;
    std::mutex mutex_;
    std::unique_ptr<decisions::DecisionLog> log_;  // guarded by mutex_
};

}  // namespace velmarin
