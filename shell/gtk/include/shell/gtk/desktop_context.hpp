#pragma once
// The context the application gets on the GTK desktop: the dialogs (native,
// or a test's stand-ins) and what the desktop around the window is told. A
// connected file goes to GTK's recent-files manager, so the desktop's own
// "recent" lists show it. New items the application tells of while the
// window is not focused bring a desktop notification, titled by the
// application, and the window's urgency hint until the window is focused
// (see ArrivalNotice for how often).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "shell/context.hpp"
#include "shell/gtk/arrival_notice.hpp"

using GtkWindow = struct _GtkWindow;
using GApplication = struct _GApplication;

namespace velmarin::shell::gtk {

class MessageBridge;

class DesktopContext final : public Context {
public:
    // `dialogs` lives at least as long as `keepDialogs`, which this context
    // holds. newArrivalsTitle titles the notification of count new items;
    // empty: none is sent.
    DesktopContext(Context& dialogs, std::shared_ptr<const void> keepDialogs,
                   std::function<std::string(std::size_t count)> newArrivalsTitle);
    ~DesktopContext() override;
    DesktopContext(const DesktopContext&) = delete;
    DesktopContext& operator=(const DesktopContext&) = delete;

    std::optional<std::string> openFileDialog(const OpenFileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const SaveFileDialogOptions& options) override;
    void messageDialog(const MessageDialogOptions& options) override;
    void fileConnected(const std::string& path) override;
    void newArrivals(std::size_t count) override;
    void tellPage(const std::string& event, const std::string& detailJson) override;

    // Main thread: the window whose focus counts and which gets the
    // urgency hint, and the application that sends the notification (null:
    // none is sent, as without a session bus). Null window: the window has
    // gone and nothing more is told.
    void attach(GtkWindow* window, GApplication* application);
    // Main thread: the bridge the page is told through; null: nothing more
    // is told.
    void attachPage(std::weak_ptr<MessageBridge> bridge);

private:
    struct Desktop;  // the main thread's part

    Context& dialogs_;
    const std::shared_ptr<const void> keepDialogs_;
    // Shared with work queued for the main thread from the calls' threads.
    std::shared_ptr<Desktop> desktop_;
};

}  // namespace velmarin::shell::gtk
