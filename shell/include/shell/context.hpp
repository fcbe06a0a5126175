#pragma once
// The shell's context handle: what the application may ask of the window
// shell once it runs. App reaches native dialogs only through this interface,
// so it never depends on GTK and tests can hand it a stand-in.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmarin::shell {

struct FileFilter {
    std::string displayName;
    std::string pattern;  // several patterns separated by ";", e.g. "*.db;*.sqlite"
};

struct OpenFileDialogOptions {
    std::string title;
    std::string defaultDirectory;  // empty: the toolkit's choice
    std::string defaultFilename;   // empty: none
    std::vector<FileFilter> filters;
    bool showHiddenFiles = false;
    bool canCreateDirectories = false;
    bool resolvesAliases = false;
    bool treatPackagesAsDirectories = false;
};

struct SaveFileDialogOptions {
    std::string title;
    std::string defaultDirectory;  // empty: the toolkit's choice
    std::string defaultFilename;   // the name suggested in the name field
    std::vector<FileFilter> filters;
};

// A file dialog itself failed (not the user's cancel); what() says why.
class DialogFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MessageDialogType { Info, Warning, Error, Question };

struct MessageDialogOptions {
    MessageDialogType type = MessageDialogType::Info;
    std::string title;
    std::string message;
};

class Context {
public:
    virtual ~Context() = default;
    // The dialogs block the calling thread until the user has closed the dialog.
    // They may be called from any thread; the shell runs the dialog on its
    // main thread. The open-file dialog answers the chosen path, or nothing
    // when the user cancelled; it throws DialogFailure when it failed.
    virtual std::optional<std::string> openFileDialog(const OpenFileDialogOptions& options) = 0;
    // The save-file dialog answers the path to write, which the user has
    // agreed to replace if a file is there, or nothing when the user
    // cancelled; it throws DialogFailure when it failed.
    virtual std::optional<std::string> saveFileDialog(const SaveFileDialogOptions& options) = 0;
    virtual void messageDialog(const MessageDialogOptions& options) = 0;

    // What the desktop around the window is told; any thread, never blocks.
    // A file was connected: the desktop's own recent-files lists show it.
    virtual void fileConnected(const std::string& /*path*/) {}
    // `count` new items arrived that the user should hear of. While the
    // window is not focused the desktop asks for the user's attention: the
    // window's urgency hint, and a notification titled by
    // WindowTexts::newArrivals, at most one a minute, counting every item
    // that arrived since the window was last focused.
    virtual void newArrivals(std::size_t /*count*/) {}
    // Tells the page `event` with `detailJson`, one complete JSON value, as
    // soon as the window can (see shell/bridge.hpp's eventScript), without
    // waiting for a call of the page's: any thread, never blocks. Dropped
    // while the window shows no page of the application's own.
    virtual void tellPage(const std::string& /*event*/, const std::string& /*detailJson*/) {}
};

}  // namespace velmarin::shell
