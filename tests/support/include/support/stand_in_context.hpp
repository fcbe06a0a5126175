#pragma once
// A dialog context for tests: the open-file dialog answers what the test set,
// and every dialog asked for is recorded.

#include <mutex>
#include <vector>

#include "shell/context.hpp"

namespace velmarin::testing {

class StandInContext : public shell::Context {
public:
    // What the next open-file dialogs answer (the default: cancelled).
    void answerOpenFile(shell::OpenFileResult result);

    shell::OpenFileResult openFileDialog(const shell::OpenFileDialogOptions& options) override;
    void messageDialog(const shell::MessageDialogOptions& options) override;

    std::vector<shell::OpenFileDialogOptions> openFileDialogs() const;
    std::vector<shell::MessageDialogOptions> messageDialogs() const;

private:
    mutable std::mutex mutex_;
    shell::OpenFileResult answer_;
    std::vector<shell::OpenFileDialogOptions> openFileDialogs_;
    std::vector<shell::MessageDialogOptions> messageDialogs_;
};

}  // namespace velmarin::testing
