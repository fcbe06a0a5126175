#include "review/decision/decision_journal.hpp"

#include "log/log.hpp"

namespace velmarin {

std::optional<std::string> DecisionJournal::openFailure() {
    std::lock_guard lock(mutex_);
    return openLocked();
}

std::optional<std::string> DecisionJournal::openLocked() {
    if (log_) return std::nullopt;
    // SQLite would take an empty name for a private temporary file, and
    // decide into a log that nobody can ever read.
    if (path_.empty()) return std::string("no decision log was set up");
    try {
        log_ = std::make_unique<decisions::DecisionLog>(path_);
        return std::nullopt;
    } catch (const decisions::LogError& error) {
        log::print("Decision log error: " + std::string(error.what()));
        return std::string(error.what());
    }
}

decisions::DecisionLog& DecisionJournal::openedLog() {
    if (std::optional<std::string> failure = openLocked()) throw DecisionLogUnavailable(*failure);
    return *log_;
}

}  // namespace velmarin
