#pragma once
// The shell's context on GTK: the native open-file and message dialogs. They
// may be asked for from any thread; each runs on the main thread while the
// caller waits for the user.

#include <string>
#include <vector>

#include "shell/context.hpp"

using GtkWindow = struct _GtkWindow;
using GtkDialog = struct _GtkDialog;

namespace velmarin::shell::gtk {

class NativeDialogs final : public Context {
public:
    // Main thread: the window the dialogs belong to, null while none is
    // shown.
    void setOwner(GtkWindow* owner) { owner_ = owner; }

    OpenFileResult openFileDialog(const OpenFileDialogOptions& options) override;
    void messageDialog(const MessageDialogOptions& options) override;

    // Main thread: ends every dialog still open as if it had been cancelled,
    // so the loop can end when the window closes.
    void dismissAll();

private:
    int runModal(GtkDialog* dialog);

    // Main thread only.
    GtkWindow* owner_ = nullptr;
    std::vector<GtkDialog*> open_;
};

// The single patterns of a filter's pattern text ("*.db;*.sqlite"), without
// blanks around them and without empty ones.
std::vector<std::string> splitPatterns(const std::string& patterns);

}  // namespace velmarin::shell::gtk
