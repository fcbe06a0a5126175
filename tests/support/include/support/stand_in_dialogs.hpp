#pragma once
// The dialogs the tests hand the application instead of native ones: the
// open-file and save-file dialogs answer what the test set, every dialog asked for is
// recorded, and a test may hold the dialogs open or hear of each as it opens.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/context.hpp"

namespace velmarin::testing {

// What the stand-in's open-file or save-file dialog answers: the chosen path
// (empty: the user cancelled), or, when failure is set, it fails with that
// text.
struct OpenFileAnswer {
    std::string path;
    std::string failure;
};

class StandInDialogs : public shell::Context {
public:
    using OpenFileReport = std::function<void(const shell::OpenFileDialogOptions&)>;
    using MessageReport = std::function<void(const shell::MessageDialogOptions&)>;

    // What the next open-file dialogs answer (the default: cancelled).
    void answerOpenFile(OpenFileAnswer answer);
    // What the next save-file dialogs answer (the default: cancelled).
    void answerSaveFile(OpenFileAnswer answer);

    // Called on the asking thread as each dialog opens, before it answers.
    // Set them before the dialogs can be asked for.
    void reportOpenFile(OpenFileReport report);
    void reportMessage(MessageReport report);

    // While held, a dialog stays open (its caller blocked) until release(),
    // as a native one does until the user closes it.
    void hold();
    void release();

    // Wait until `count` dialogs of either kind have opened, or have closed;
    // false when `timeout` passed first.
    bool waitUntilOpened(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool waitUntilClosed(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

    std::optional<std::string> openFileDialog(const shell::OpenFileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const shell::SaveFileDialogOptions& options) override;
    void messageDialog(const shell::MessageDialogOptions& options) override;
    void newArrivals(std::size_t count) override;
    void tellPage(const std::string& event, const std::string& detailJson) override;

    // What was asked for, in order, of each kind.
    std::vector<shell::OpenFileDialogOptions> openFileDialogs() const;
    std::vector<shell::SaveFileDialogOptions> saveFileDialogs() const;
    std::vector<shell::MessageDialogOptions> messageDialogs() const;
    // The counts of new items the application told of, in order.
    std::vector<std::size_t> arrivals() const;
    // An event the application told the page, with its detail's JSON text.
    struct PageEvent {
        std::string event;
        std::string detailJson;
        friend bool operator==(const PageEvent&, const PageEvent&) = default;
        friend void PrintTo(const PageEvent& told, std::ostream* out) { *out << told.event << ' ' << told.detailJson; }
    };
    // The events told, in order; and a wait until `count` have been told,
    // false when `timeout` passed first.
    std::vector<PageEvent> pageEvents() const;
    bool waitUntilTold(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    // Records the dialog, reports it, and keeps it open while held.
    template <typename Options>
    void show(const Options& options, std::vector<Options>& asked, const std::function<void(const Options&)>& report);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    OpenFileAnswer answer_;
    OpenFileAnswer saveAnswer_;
    OpenFileReport reportOpenFile_;
    MessageReport reportMessage_;
    bool held_ = false;
    std::size_t opened_ = 0;
    std::size_t closed_ = 0;
    std::vector<shell::OpenFileDialogOptions> openFileDialogs_;
    std::vector<shell::SaveFileDialogOptions> saveFileDialogs_;
    std::vector<shell::MessageDialogOptions> messageDialogs_;
    std::vector<std::size_t> arrivals_;
    std::vector<PageEvent> pageEvents_;
};

}  // namespace velmarin::testing
