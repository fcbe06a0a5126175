#include "review/decision/decision_journal.hpp"

#include "log/log.hpp"

namespace velmarin {

std::optional<decisions::LogError> DecisionJournal::openFailure() {
    std::lock_guard lock(mutex_);
    return openLocked();
}

std::optional<decisions::LogError> DecisionJournal::openLocked() {
    if (log_) return std::nullopt;
    // SQLite would take an empty name for a private temporary file, and
    // decide into a log that nobody can ever read.
    if (path_.empty()) return decisions::LogError(decisions::LogFailure::CannotOpen, "no decision log was set up");
    try {
        log_ = std::make_unique<decisions::DecisionLog>(path_);
        return std::nullopt;
    } catch (const decisions::LogError& error) {
        log::print("Decision log error: " + std::string(error.what()));
        return error;
    }
}

decisions::DecisionLog& DecisionJournal::openedLog() {
    if (std::optional<decisions::LogError> failure = openLocked())
        throw DecisionLogUnavailable(failure->failure(), failure->what());
    return *log_;
}

}  // namespace velmarin
