#pragma once
// The shell's window on GTK 3 and WebKitGTK: the top-level window with the
// web view, the message bridge and the dialogs, and its life on the main
// thread from start to close.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "shell/glib_ptr.hpp"
#include "shell/gtk/interrupt_signals.hpp"
#include "shell/gtk/renderer_deaths.hpp"
#include "shell/gtk/window_size.hpp"
#include "shell/window.hpp"
#include "shell/worker_pool.hpp"

using GtkWidget = struct _GtkWidget;
using GtkWindow = struct _GtkWindow;
using WebKitWebView = struct _WebKitWebView;
using GApplication = struct _GApplication;

namespace velmarin::shell {
class PageServer;
}

namespace velmarin::shell::gtk {

class DesktopContext;
class MessageBridge;
class NativeDialogs;

class Window {
public:
    // What the process ends with when the page's renderer could not be kept.
    static constexpr int kRendererLostStatus = 255;

    // Everything before the main loop: serves the page files, opens the
    // display, creates the window and the web view, starts loading the page
    // and runs onStartup on a thread of its own. `dialogs` takes the place of
    // the native dialogs when not null. Throws StartFailure when the shell
    // could not start (see run()).
    static std::shared_ptr<Window> start(WindowOptions options, Context* dialogs);
    // Opens the display for GTK; throws StartFailure when it cannot.
    static void openDisplay();

    Window(WindowOptions options, std::shared_ptr<MessageBridge> bridge, std::shared_ptr<NativeDialogs> native,
           std::shared_ptr<DesktopContext> desktop);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs the main loop until the window is asked to close, then destroys
    // the window, drops the page calls still queued, calls onShutdown (which
    // ends the running ones: the application interrupts its statements) and
    // waits for the calls and start-up to end. Nothing of the window's runs
    // on another thread afterwards. Answers the status the process ends
    // with: 0, or kRendererLostStatus when the loop ended because the page's
    // renderer could not be kept; onShutdown is then not called. What
    // onShutdown throws leaves through here, once the calls have ended.
    int runUntilClosed();

    // Main thread; null once the window has gone.
    WebKitWebView* view() const { return view_; }
    GtkWindow* window() const;
    // Main thread: ends the loop, as the close button does.
    void requestClose();
    // Main thread: makes the window part of the desktop application, which
    // then sends its notifications, and whose Ctrl+Q closes the window as
    // the close button does.
    void joinApplication(GApplication* application);
    // Main thread: raises and focuses the window, once it has been shown.
    void present();
    // Main thread: loads the page again when it has loaded before, so that
    // it starts afresh from what the application now holds.
    void reloadIfLoaded();

    // Any thread.
    bool ended() const { return ended_; }
    int completedLoads();
    // Waits until `count` navigations of the page have completed (the first
    // load counts as one); false when the time ran out or the window went.
    bool waitForLoads(int count, std::chrono::milliseconds timeout);

private:
    void open(std::shared_ptr<const PageServer> server, const std::string& dataFolder);
    // Runs onStartup on a thread of its own; `done` is set once it returned.
    void startStartup(std::function<void(Context&)> onStartup, std::shared_ptr<std::promise<void>> done);
    void destroy();
    void show();
    // The window's outer size changed to `client` inside its frame.
    void resized(WindowSize client);
    void keepSize();
    void loadFinished();
    void webProcessGone(int reason);
    // Ends the loop as a close does, with `status` for runUntilClosed.
    void end(int status);
    void loadPage();

    // Waits for the calls to end and lets go of the main context as
    // runUntilClosed leaves, by return or by failure.
    struct CallsEnd {
        Window& window;
        ~CallsEnd();
    };

    const std::string title_;
    const int width_, height_;
    const Rgba background_;
    const std::string rendererLostTitle_, rendererLostMessage_;
    const std::function<void(Context&)> onShutdown_;
    const std::function<void()> onPageRestored_;
    const std::shared_ptr<MessageBridge> bridge_;
    const std::shared_ptr<NativeDialogs> native_;
    const std::shared_ptr<DesktopContext> desktop_;
    Context& context_;
    RendererDeaths rendererDeaths_;
    std::unique_ptr<InterruptSignals> interrupts_;
    // The page's calls run here; see kPageCallThreads.
    WorkerPool calls_;
    std::thread startup_;

    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    // Where the window's size is kept; the size it was shown at, and its
    // outer size the last time it was neither maximized, tiled nor full
    // screen, which is kept when the window goes if the user changed it.
    std::filesystem::path sizeFile_;
    WindowSize shownSize_, lastNormalSize_;
    // The desktop application joined, whose close action reaches this window.
    GApplication* application_ = nullptr;
    GlibPtr<GMainLoop, g_main_loop_unref> loop_;
    bool shown_ = false;
    int endStatus_ = 0;
    std::atomic<bool> ended_ = false;

    std::mutex loadsMutex_;
    std::condition_variable loadsChanged_;
    int loads_ = 0;
};

}  // namespace velmarin::shell::gtk
