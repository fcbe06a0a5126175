#include "shell/gtk/window.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <exception>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

#include <webkit2/webkit2.h>

#include "log/log.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/gtk/desktop_context.hpp"
#include "shell/gtk/message_bridge.hpp"
#include "shell/gtk/native_dialogs.hpp"
#include "shell/gtk/page_zoom.hpp"
#include "shell/gtk/toplevel.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/window_size.hpp"
#include "shell/gtk/zoom_level.hpp"
#include "shell/origin.hpp"
#include "shell/page_server.hpp"
#include "shell/shell_scripts.hpp"

namespace velmarin::shell::gtk {
namespace {

// Threads for the page's calls. Most calls are short database reads and
// writes that keep a processor busy, so more threads would not answer them
// sooner; but a call can hold its thread for long: the open-file dialog for
// as long as the user keeps it open, an error dialog until it is dismissed,
// a statement for a whole lock wait while another process writes. Four leave
// two threads for the listings and the reviewer's decisions while a dialog
// and a lock wait hold theirs.
constexpr std::size_t kPageCallThreads = 4;

// What the process ends with when the window cannot be set up.
constexpr int kSetupFailureStatus = 1;

// The application's action that closes the window, and its keys.
constexpr const char* kCloseAction = "close-window";
constexpr const char* kCloseKeys[] = {"<Control>q", nullptr};

}  // namespace

std::shared_ptr<Window> Window::start(WindowOptions options, Context* dialogs) {
    // The page server and the operations are ready before any window exists.
    std::optional<PageServer> server;
    if (options.pageFiles) server = PageServer::create(options.pageFiles, shellScripts(options.bindings.names()));
    if (!server) {
        // Reported as a line of the log.
        const std::string text = "No index.html found in the page files";
        throw StartFailure(text, kSetupFailureStatus, log::formatLine(std::chrono::system_clock::now(), text));
    }

    openDisplay();

    const std::string dataFolder = webViewDataFolder(g_get_user_data_dir(), executablePath());
    if (g_mkdir_with_parents(dataFolder.c_str(), 0700) != 0) {
        const int reason = errno;
        const std::string text = "Cannot create the web view's data folder " + dataFolder + ": " + g_strerror(reason);
        throw StartFailure(text, kSetupFailureStatus, text + "\n");
    }

    // The native dialogs and the desktop context stay while threads that may
    // reach them still run.
    auto native = std::make_shared<NativeDialogs>(options.texts.dialogButtons);
    auto desktop = std::make_shared<DesktopContext>(dialogs != nullptr ? *dialogs : *native, native,
                                                    std::move(options.texts.newArrivals));
    // The page's calls wait until start-up has published the context.
    auto startupDone = std::make_shared<std::promise<void>>();
    auto bridge =
        std::make_shared<MessageBridge>(std::move(options.bindings), startupDone->get_future().share(), desktop);
    std::function<void(Context&)> onStartup = std::move(options.onStartup);

    // Shared with work queued for the main thread, which may outlive the loop.
    auto window = std::make_shared<Window>(std::move(options), std::move(bridge), native, desktop);
    window->open(std::make_shared<const PageServer>(std::move(*server)), dataFolder);
    window->startStartup(std::move(onStartup), std::move(startupDone));
    return window;
}

void Window::openDisplay() {
    if (!gtk_init_check(nullptr, nullptr)) throw StartFailure("cannot open the display");
    // GTK takes the user's locale; number formatting stays the same everywhere.
    std::setlocale(LC_NUMERIC, "C");
}

Window::Window(WindowOptions options, std::shared_ptr<MessageBridge> bridge, std::shared_ptr<NativeDialogs> native,
               std::shared_ptr<DesktopContext> desktop)
    : title_(std::move(options.title)),
      width_(options.width),
      height_(options.height),
      background_(options.background),
      rendererLostTitle_(std::move(options.texts.rendererLostTitle)),
      rendererLostMessage_(std::move(options.texts.rendererLostMessage)),
      onShutdown_(std::move(options.onShutdown)),
      onPageRestored_(std::move(options.onPageRestored)),
      bridge_(std::move(bridge)),
      native_(std::move(native)),
      desktop_(std::move(desktop)),
      context_(*desktop_),
      calls_(kPageCallThreads) {}

Window::~Window() {
    // Only a window that never ran has start-up still to join.
    if (startup_.joinable()) startup_.join();
}

void Window::startStartup(std::function<void(Context&)> onStartup, std::shared_ptr<std::promise<void>> done) {
    startup_ = std::thread([onStartup = std::move(onStartup), &context = context_, done = std::move(done)] {
        // A start-up that fails leaves the window up; each page call is then
        // rejected with the failure's text.
        try {
            if (onStartup) onStartup(context);
            done->set_value();
        } catch (const std::exception& failure) {
            log::print(std::string("The application's start-up failed: ") + failure.what());
            done->set_exception(std::current_exception());
        } catch (...) {
            log::print("The application's start-up failed");
            done->set_exception(std::current_exception());
        }
    });
}

// Creates the window and the web view and starts loading the page.
void Window::open(std::shared_ptr<const PageServer> server, const std::string& dataFolder) {
    interrupts_ = std::make_unique<InterruptSignals>([this] { requestClose(); });

    // The view keeps the manager for as long as it lives, and the bridge
    // uses it no longer than that.
    const GObjectPtr<WebKitUserContentManager> messages(webkit_user_content_manager_new());
    view_ = createWebView(dataFolder, background_, std::move(server), messages.get());
    bridge_->attach(messages.get(), view_, calls_);
    desktop_->attachPage(bridge_);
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
    sizeFile_ = windowSizeFile(g_get_user_config_dir());
    g_signal_connect(window_, "configure-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventConfigure* event, gpointer self) -> gboolean {
                         static_cast<Window*>(self)->resized({event->width, event->height});
                         return FALSE;
                     }),
                     this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<Window*>(self)->requestClose();
                         return TRUE;  // the window goes when the loop has ended
                     }),
                     this);

    desktop_->attach(GTK_WINDOW(window_), nullptr);
    loadPage();
}

void Window::loadPage() {
    webkit_web_view_load_uri(view_, std::string(kStartUrl).c_str());
}

void Window::joinApplication(GApplication* application) {
    application_ = application;
    gtk_window_set_application(GTK_WINDOW(window_), GTK_APPLICATION(application));
    desktop_->attach(GTK_WINDOW(window_), application);

    // An application's accelerator is taken by the window before the key
    // reaches the focused web view, so the page never sees Ctrl+Q.
    const GObjectPtr<GSimpleAction> close(g_simple_action_new(kCloseAction, nullptr));
    g_signal_connect(close.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                         static_cast<Window*>(self)->requestClose();
                     }),
                     this);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(close.get()));
    gtk_application_set_accels_for_action(GTK_APPLICATION(application), (std::string("app.") + kCloseAction).c_str(),
                                          kCloseKeys);
}

void Window::present() {
    // A window not shown yet shows itself once its page has loaded.
    if (shown_) gtk_window_present(GTK_WINDOW(window_));
}

void Window::reloadIfLoaded() {
    if (completedLoads() > 0) loadPage();
}

int Window::runUntilClosed() {
    // Held until the calls have ended. GLib runs work handed to a main
    // context that no thread holds on the handing thread itself; a call's
    // reply or dialog would then run on its worker. Held, such work waits in
    // the queue, where nothing runs it once the loop has ended. Another
    // thread holds it only while it runs such work, for a moment.
    while (!g_main_context_acquire(nullptr)) std::this_thread::yield();
    loop_.reset(g_main_loop_new(nullptr, FALSE));
    g_main_loop_run(loop_.get());
    loop_.reset();
    destroy();
    // Calls wait for start-up; shut-down comes after it. Only a close shuts
    // the application down: after the renderer was lost its database stays
    // open, and the running calls end by themselves, within a lock wait.
    startup_.join();
    // The calls use what the application owns, so they end before this
    // returns, and before a failure of shut-down leaves it.
    const CallsEnd callsEnd{*this};
    if (endStatus_ == 0 && onShutdown_) onShutdown_(context_);
    return endStatus_;
}

Window::CallsEnd::~CallsEnd() {
    window.calls_.join();
    window.interrupts_.reset();
    g_main_context_release(nullptr);
}

// Destroys the window; replies and answers still to come find no view.
void Window::destroy() {
    ended_ = true;
    keepSize();
    desktop_->attach(nullptr, nullptr);
    desktop_->attachPage({});
    if (application_ != nullptr) g_action_map_remove_action(G_ACTION_MAP(application_), kCloseAction);
    application_ = nullptr;
    bridge_->disconnect();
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

void Window::end(int status) {
    endStatus_ = status;
    requestClose();
}

void Window::requestClose() {
    if (!loop_) return;
    // A dialog's own loop would keep the window loop from ending, and a call
    // waiting for a dialog would keep its thread from ending.
    native_->close();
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
    // The size the user last gave it, or the one asked for at a first start;
    // either within the monitor it opens on.
    shownSize_ =
        fittedInto(readWindowSize(sizeFile_).value_or(WindowSize{width_, height_}), workAreaOf(GTK_WINDOW(window_)));
    lastNormalSize_ = shownSize_;
    showCentred(GTK_WINDOW(window_), shownSize_.width, shownSize_.height);
    native_->setOwner(GTK_WINDOW(window_));
}

void Window::resized(WindowSize client) {
    if (!shown_) return;
    GdkWindow* native = gtk_widget_get_window(window_);
    constexpr auto kNotNormal =
        GdkWindowState(GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);
    if (native == nullptr || (gdk_window_get_state(native) & kNotNormal) != 0) return;
    const FrameExtents frame = announcedFrameExtents(GTK_WINDOW(window_));
    lastNormalSize_ = {client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
}

// A size the user did not change is not written: the file holds it
// already, or holds none and the first start's size applies again.
void Window::keepSize() {
    if (!shown_ || lastNormalSize_ == shownSize_) return;
    try {
        writeWindowSize(sizeFile_, lastNormalSize_);
    } catch (const std::runtime_error& failure) {
        log::print("Cannot keep the window's size in " + sizeFile_.string() + ": " + failure.what());
    }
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
    const bool wasShown = shown_;
    // A page whose renderer is gone before its first load completed would
    // otherwise never be seen.
    show();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    // A page the user has seen is loaded again in a new renderer, with the
    // application's state as it was, unless it keeps dying.
    if (wasShown && rendererDeaths_.recordAndMayReload(RendererDeaths::Clock::now())) {
        log::print("The page's renderer process ended; loading the page again");
        if (onPageRestored_) onPageRestored_();
        loadPage();
        return;
    }
    context_.messageDialog({MessageDialogType::Error, rendererLostTitle_, rendererLostMessage_});
    // Inside the view's signal: the failure leaves through the loop, never
    // by unwinding GTK's frames.
    end(kRendererLostStatus);
}

}  // namespace velmarin::shell::gtk
