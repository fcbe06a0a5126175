#include "support/stand_in_context.hpp"

namespace velmarin::testing {

void StandInContext::answerOpenFile(shell::OpenFileResult result) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(result);
}

shell::OpenFileResult StandInContext::openFileDialog(const shell::OpenFileDialogOptions& options) {
    std::lock_guard lock(mutex_);
    openFileDialogs_.push_back(options);
    return answer_;
}

void StandInContext::messageDialog(const shell::MessageDialogOptions& options) {
    std::lock_guard lock(mutex_);
    messageDialogs_.push_back(options);
}

std::vector<shell::OpenFileDialogOptions> StandInContext::openFileDialogs() const {
    std::lock_guard lock(mutex_);
    return openFileDialogs_;
}

std::vector<shell::MessageDialogOptions> StandInContext::messageDialogs() const {
    std::lock_guard lock(mutex_);
    return messageDialogs_;
}

}  // namespace velmarin::testing
