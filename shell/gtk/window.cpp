#include "shell/gtk/window.hpp"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include <webkit2/webkit2.h>

#include "log/log.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/gtk/message_bridge.hpp"
#include "shell/gtk/native_dialogs.hpp"
#include "shell/gtk/page_zoom.hpp"
#include "shell/gtk/toplevel.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/zoom_level.hpp"
#include "shell/origin.hpp"
#include "shell/page_server.hpp"
#include "shell/shell_scripts.hpp"

namespace velmarin::shell::gtk {
namespace {

constexpr const char* kCrashMessage = "The web view process crashed and the application needs to be restarted.";

// Ends the process at once. Threads still serving calls are neither waited
// for nor left to run into objects torn down under them.
[[noreturn]] void endProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

// Runs the start-up hook on a thread of its own and sets `done` once it has
// returned.
void startStartup(std::function<void(Context&)> onStartup, Context& context, std::shared_ptr<const void> keepAlive,
                  std::shared_ptr<std::promise<void>> done) {
    std::thread([onStartup = std::move(onStartup), &context, keepAlive = std::move(keepAlive), done = std::move(done)] {
        if (onStartup) onStartup(context);
        done->set_value();
    }).detach();
}

}  // namespace

std::shared_ptr<Window> Window::start(WindowOptions options, Context* dialogs, RunResult& failure) {
    // The page server and the operations are ready before any window exists.
    std::optional<PageServer> server;
    if (options.pageFiles) server = PageServer::create(options.pageFiles, shellScripts(options.bindings.names()));
    if (!server) {
        log::print("No index.html found in the page files");
        endProcess(1);
    }

    if (!gtk_init_check(nullptr, nullptr)) {
        failure = {false, "cannot open the display"};
        return nullptr;
    }
    // GTK takes the user's locale; number formatting stays the same everywhere.
    std::setlocale(LC_NUMERIC, "C");

    const std::string dataFolder = webViewDataFolder(g_get_user_data_dir(), executablePath());
    if (g_mkdir_with_parents(dataFolder.c_str(), 0700) != 0) {
        std::fprintf(stderr, "Cannot create the web view's data folder %s: %s\n", dataFolder.c_str(),
                     g_strerror(errno));
        endProcess(1);
    }

    // The native dialogs stay while threads that may reach them still run.
    auto native = std::make_shared<NativeDialogs>();
    Context& context = dialogs != nullptr ? *dialogs : *native;
    // The page's calls wait until start-up has published the context.
    auto startupDone = std::make_shared<std::promise<void>>();
    auto bridge = std::make_shared<MessageBridge>(std::move(options.bindings), startupDone->get_future().share(), native);
    std::function<void(Context&)> onStartup = std::move(options.onStartup);

    // Shared with work queued for the main thread, which may outlive the loop.
    auto window = std::make_shared<Window>(std::move(options), std::move(bridge), native, context);
    window->open(std::make_shared<const PageServer>(std::move(*server)), dataFolder);
    startStartup(std::move(onStartup), context, native, std::move(startupDone));
    return window;
}

Window::Window(WindowOptions options, std::shared_ptr<MessageBridge> bridge, std::shared_ptr<NativeDialogs> native,
               Context& context)
    : title_(std::move(options.title)),
      width_(options.width),
      height_(options.height),
      background_(options.background),
      onShutdown_(std::move(options.onShutdown)),
      bridge_(std::move(bridge)),
      native_(std::move(native)),
      context_(context) {}

Window::~Window() = default;

// Creates the window and the web view and starts loading the page.
void Window::open(std::shared_ptr<const PageServer> server, const std::string& dataFolder) {
    interrupts_ = std::make_unique<InterruptSignals>([this] { requestClose(); });

    // The view keeps the manager for as long as it lives, and the bridge
    // uses it no longer than that.
    const GObjectPtr<WebKitUserContentManager> messages(webkit_user_content_manager_new());
    view_ = createWebView(dataFolder, background_, std::move(server), messages.get());
    bridge_->attach(messages.get(), view_);
    attachPageZoom(view_, zoomLevelFile(g_get_user_config_dir()));

    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         if (event == WEBKIT_LOAD_FINISHED) static_cast<Window*>(self)->loadFinished();
                     }),
                     this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
                         static_cast<Window*>(self)->webProcessGone(reason);
                     }),
                     this);

    window_ = createToplevel(title_, background_, windowIconPng(), GTK_WIDGET(view_));
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<Window*>(self)->requestClose();
                         return TRUE;  // the window goes when the loop has ended
                     }),
                     this);

    webkit_web_view_load_uri(view_, std::string(kStartUrl).c_str());
}

void Window::runUntilClosed() {
    loop_.reset(g_main_loop_new(nullptr, FALSE));
    g_main_loop_run(loop_.get());
    loop_.reset();
    destroy();
    if (onShutdown_) onShutdown_(context_);
    interrupts_.reset();
}

// Destroys the window; replies and answers still to come find no view.
void Window::destroy() {
    ended_ = true;
    bridge_->detach();
    native_->setOwner(nullptr);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    window_ = nullptr;
    view_ = nullptr;
    loadsChanged_.notify_all();
}

GtkWindow* Window::window() const {
    return window_ ? GTK_WINDOW(window_) : nullptr;
}

void Window::requestClose() {
    if (!loop_) return;
    // A dialog's own loop would keep the window loop from ending.
    native_->dismissAll();
    g_main_loop_quit(loop_.get());
}

int Window::completedLoads() {
    std::lock_guard lock(loadsMutex_);
    return loads_;
}

bool Window::waitForLoads(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(loadsMutex_);
    return loadsChanged_.wait_for(lock, timeout, [&] { return loads_ >= count || ended_; }) && loads_ >= count;
}

void Window::show() {
    if (shown_) return;
    shown_ = true;
    showCentred(GTK_WINDOW(window_), width_, height_);
    native_->setOwner(GTK_WINDOW(window_));
}

void Window::loadFinished() {
    // Only the first navigation shows the window; reloads leave it be.
    show();
    {
        std::lock_guard lock(loadsMutex_);
        ++loads_;
    }
    loadsChanged_.notify_all();
}

void Window::webProcessGone(int reason) {
    // A page whose renderer is gone before its first load completed would
    // otherwise never be seen.
    show();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    context_.messageDialog({MessageDialogType::Error, "Error", kCrashMessage});
    endProcess(-1);
}

}  // namespace velmarin::shell::gtk
