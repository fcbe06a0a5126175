#pragma once
// The shell's context on GTK: the native open-file, save-file and message
// dialogs. They
// may be asked for from any thread; each runs on the main thread while the
// caller waits for the user. Once the window closes, every dialog is answered
// at once as if cancelled, so no thread stays waiting for one.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/context.hpp"
#include "shell/window.hpp"

using GtkWindow = struct _GtkWindow;
using GtkDialog = struct _GtkDialog;
using GtkNativeDialog = struct _GtkNativeDialog;

namespace velmarin::shell::gtk {

class NativeDialogs final : public Context {
public:
    // The dialogs' buttons say `buttons`.
    explicit NativeDialogs(DialogButtons buttons = {});
    // Closes: work still queued for the main thread finds it gone.
    ~NativeDialogs() override;
    NativeDialogs(const NativeDialogs&) = delete;
    NativeDialogs& operator=(const NativeDialogs&) = delete;

    // Main thread: the window the dialogs belong to, null while none is
    // shown.
    void setOwner(GtkWindow* owner) { owner_ = owner; }

    std::optional<std::string> openFileDialog(const OpenFileDialogOptions& options) override;
    // GTK's native file chooser: the desktop's own dialog through its portal
    // where there is one, GTK's dialog otherwise.
    std::optional<std::string> saveFileDialog(const SaveFileDialogOptions& options) override;
    void messageDialog(const MessageDialogOptions& options) override;

    // Main thread: ends every dialog still open as if it had been cancelled,
    // so the loop can end when the window closes.
    void dismissAll();

    // Main thread: the window is closing. Dismisses every dialog still open;
    // a thread whose dialog has not been shown yet, and every later request,
    // gets the cancelled answer at once without a dialog.
    void close();

private:
    // Open and closed, shared with the work queued for the main thread,
    // which may run after this object has gone.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;  // guarded by mutex
    };

    // Runs `show` on the main thread and answers its result, or throws what
    // it threw; answers `cancelled` once closed.
    template <class Result>
    Result ask(std::function<Result()> show, Result cancelled);
    int runModal(GtkDialog* dialog);
    int runModal(GtkNativeDialog* dialog);

    const std::shared_ptr<Gate> gate_;
    const DialogButtons buttons_;

    // Main thread only.
    GtkWindow* owner_ = nullptr;
    std::vector<GtkDialog*> open_;
    std::vector<GtkNativeDialog*> openNative_;
};

// The single patterns of a filter's pattern text ("*.db;*.sqlite"), without
// blanks around them and without empty ones.
std::vector<std::string> splitPatterns(const std::string& patterns);

}  // namespace velmarin::shell::gtk
