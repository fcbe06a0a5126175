#include "shell/gtk/desktop_application.hpp"

#include <cstdio>
#include <exception>

#include <gtk/gtk.h>

#include "shell/glib_ptr.hpp"
#include "shell/gtk/command_line.hpp"
#include "shell/gtk/window.hpp"

namespace velmarin::shell::gtk {
namespace {

// The application's side of a run: the first activation (or open) creates
// the window and runs it until it closes; activations while it runs, from
// a later start of the program or a click on a notification, present it.
struct Starts {
    WindowOptions options;
    Context* dialogs;
    const std::function<void(const std::shared_ptr<Window>&)>& onWindowCreated;
    std::function<void(const std::string&)> onOpenFile;
    GApplication* application = nullptr;
    std::shared_ptr<Window> window{};
    // What the window's run ended with: its status, or the exception that
    // stopped it, carried out of the application's signal handlers (C frames
    // an exception must not unwind) and thrown once the application's run
    // has returned.
    int status = 0;
    std::exception_ptr failure{};

    void activate() {
        if (window) {
            window->present();
        } else {
            runWindow();
        }
    }

    void open(GFile* file) {
        const GCharPtr path(g_file_get_path(file));
        // The page connects it at its next load, as if it had been picked.
        if (path && onOpenFile) onOpenFile(path.get());
        if (window) {
            window->reloadIfLoaded();
            window->present();
        } else {
            runWindow();
        }
    }

    // Inside the application's own run: later starts reach the window while
    // its loop runs.
    void runWindow() {
        try {
            window = Window::start(std::move(options), dialogs);
            window->joinApplication(application);
            if (onWindowCreated) onWindowCreated(window);
            status = window->runUntilClosed();
        } catch (...) {
            failure = std::current_exception();
            g_application_quit(application);
        }
    }
};

void write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int runDesktop(WindowOptions options, const std::vector<std::string>& arguments, Context* dialogs,
               const std::function<void(const std::shared_ptr<Window>&)>& onWindowCreated) {
    const std::string programName = options.programName.empty() ? "velmarin" : options.programName;
    const CommandLine line = readCommandLine(arguments.empty() ? std::vector<std::string>{programName} : arguments,
                                             programName, options.version);
    if (!line.run) {
        write(stdout, line.out);
        write(stderr, line.err);
        return line.exitStatus;
    }

    Window::openDisplay();

    // Without an id, or without a session bus, the application runs on its
    // own; with one, a start while another runs hands its FILE over there.
    const GObjectPtr<GtkApplication> application(gtk_application_new(
        options.applicationId.empty() ? nullptr : options.applicationId.c_str(), G_APPLICATION_HANDLES_OPEN));
    // A target goes with the window this start opens; a running window
    // would get the FILE without it, so such a start is refused instead.
    if (!line.target.empty()) {
        GError* failure = nullptr;
        const bool registered = g_application_register(G_APPLICATION(application.get()), nullptr, &failure);
        if (failure != nullptr) g_error_free(failure);
        if (registered && g_application_get_is_remote(G_APPLICATION(application.get()))) {
            write(stderr, programName + ": --target is taken only by a new window; close the one that runs\n");
            return 2;
        }
        if (options.onTarget) options.onTarget(line.target);
    }
    std::function<void(const std::string&)> onOpenFile = options.onOpenFile;
    Starts starts{std::move(options), dialogs, onWindowCreated, std::move(onOpenFile),
                  G_APPLICATION(application.get())};
    g_signal_connect_swapped(application.get(), "activate", G_CALLBACK(+[](Starts* self) { self->activate(); }),
                             &starts);
    g_signal_connect_swapped(application.get(), "open",
                             G_CALLBACK(+[](Starts* self, GFile** files, gint count, const gchar*) {
                                 if (count > 0) self->open(files[0]);
                             }),
                             &starts);

    // The application reads only the FILE, as an absolute path: the options
    // have been read above, and a running instance gets the same file
    // whatever folder this start was made in.
    std::vector<const char*> argv{programName.c_str()};
    if (!line.file.empty()) argv.push_back(line.file.c_str());
    const int status = g_application_run(G_APPLICATION(application.get()), static_cast<int>(argv.size()),
                                         const_cast<char**>(argv.data()));
    g_signal_handlers_disconnect_by_data(application.get(), &starts);
    if (starts.failure) std::rethrow_exception(starts.failure);
    return starts.status != 0 ? starts.status : status;
}

}  // namespace velmarin::shell::gtk
