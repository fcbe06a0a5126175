#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmarin::webview_runtime {

// A failed step, with the text the user and the start failure are given.
struct Failure {
    std::string text;
    bool operator==(const Failure&) const = default;
};

// The outcome of looking up the installed runtime.
struct RuntimeFound {
    std::string version;  // as the runtime reports it, e.g. "109.0.1518.78"
};
struct RuntimeAbsent {};
using RuntimeLookup = std::variant<RuntimeFound, RuntimeAbsent, Failure>;

// Where a downloaded file was stored, or why the download failed.
using DownloadResult = std::variant<std::string, Failure>;

// The installer's exit code once it has ended, or why it could not start.
using InstallerResult = std::variant<std::uint32_t, Failure>;

// The platform side of the web view runtime check: the operating-system calls
// the check needs, one method each. No backend exists in this tree yet; the
// tests drive the check through a scripted one. The check's decisions and
// texts live in runRuntimeCheck alone.
class RuntimeBackend {
public:
    virtual ~RuntimeBackend() = default;

    // The version of the installed runtime. An error other than the runtime's
    // absence is a Failure.
    virtual RuntimeLookup installedVersion() = 0;

    // A message box with no owner window, the buttons OK and Cancel and no
    // icon. True only when the user chose OK.
    virtual bool askOkCancel(std::string_view caption, std::string_view text) = 0;

    // Downloads the runtime's bootstrap installer from its vendor's site over
    // HTTPS into the user's temporary folder under fileName (created, or
    // emptied if it exists), without showing progress. A response without an
    // HTTP success status is a Failure. Answers the stored file's path.
    virtual DownloadResult downloadInstaller(std::string_view fileName) = 0;

    // Checks that the file carries a valid code signature of the runtime's
    // vendor, Microsoft; any other outcome is a Failure.
    virtual std::optional<Failure> verifySignature(const std::string& path) = 0;

    // Starts the file with no arguments and waits for it to end.
    virtual InstallerResult runInstaller(const std::string& path) = 0;

    virtual std::optional<Failure> deleteFile(const std::string& path) = 0;

    // A message box with the error icon and the button OK.
    virtual void showError(std::string_view caption, std::string_view text) = 0;
};

}  // namespace velmarin::webview_runtime
