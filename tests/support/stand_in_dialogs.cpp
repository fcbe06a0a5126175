#include "support/stand_in_dialogs.hpp"

namespace velmarin::testing {

void StandInDialogs::answerOpenFile(OpenFileAnswer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

void StandInDialogs::answerSaveFile(OpenFileAnswer answer) {
    std::lock_guard lock(mutex_);
    saveAnswer_ = std::move(answer);
}

void StandInDialogs::reportOpenFile(OpenFileReport report) {
    std::lock_guard lock(mutex_);
    reportOpenFile_ = std::move(report);
}

void StandInDialogs::reportMessage(MessageReport report) {
    std::lock_guard lock(mutex_);
    reportMessage_ = std::move(report);
}

void StandInDialogs::hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
}

void StandInDialogs::release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

bool StandInDialogs::waitUntilOpened(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return opened_ >= count; });
}

bool StandInDialogs::waitUntilClosed(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return closed_ >= count; });
}

template <typename Options>
void StandInDialogs::show(const Options& options, std::vector<Options>& asked,
                          const std::function<void(const Options&)>& report) {
    std::function<void(const Options&)> reportNow;
    {
        std::lock_guard lock(mutex_);
        asked.push_back(options);
        ++opened_;
        changed_.notify_all();
        reportNow = report;
    }
    // Outside the lock: a report may block (on the window, say) while the
    // test reads what was asked.
    if (reportNow) reportNow(options);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !held_; });
    ++closed_;
    changed_.notify_all();
}

namespace {

std::optional<std::string> given(const OpenFileAnswer& answer) {
    if (!answer.failure.empty()) throw shell::DialogFailure(answer.failure);
    if (answer.path.empty()) return std::nullopt;
    return answer.path;
}

}  // namespace

std::optional<std::string> StandInDialogs::openFileDialog(const shell::OpenFileDialogOptions& options) {
    show(options, openFileDialogs_, reportOpenFile_);
    std::lock_guard lock(mutex_);
    return given(answer_);
}

std::optional<std::string> StandInDialogs::saveFileDialog(const shell::SaveFileDialogOptions& options) {
    show(options, saveFileDialogs_, std::function<void(const shell::SaveFileDialogOptions&)>{});
    std::lock_guard lock(mutex_);
    return given(saveAnswer_);
}

void StandInDialogs::messageDialog(const shell::MessageDialogOptions& options) {
    show(options, messageDialogs_, reportMessage_);
}

std::vector<shell::OpenFileDialogOptions> StandInDialogs::openFileDialogs() const {
    std::lock_guard lock(mutex_);
    return openFileDialogs_;
}

std::vector<shell::SaveFileDialogOptions> StandInDialogs::saveFileDialogs() const {
    std::lock_guard lock(mutex_);
    return saveFileDialogs_;
}

std::vector<shell::MessageDialogOptions> StandInDialogs::messageDialogs() const {
    std::lock_guard lock(mutex_);
    return messageDialogs_;
}

void StandInDialogs::newArrivals(std::size_t count) {
    std::lock_guard lock(mutex_);
    arrivals_.push_back(count);
}

std::vector<std::size_t> StandInDialogs::arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

void StandInDialogs::tellPage(const std::string& event, const std::string& detailJson) {
    {
        std::lock_guard lock(mutex_);
        pageEvents_.push_back({event, detailJson});
    }
    changed_.notify_all();
}

std::vector<StandInDialogs::PageEvent> StandInDialogs::pageEvents() const {
    std::lock_guard lock(mutex_);
    return pageEvents_;
}

bool StandInDialogs::waitUntilTold(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pageEvents_.size() >= count; });
}

}  // namespace velmarin::testing
