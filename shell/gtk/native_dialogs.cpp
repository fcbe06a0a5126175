#include "shell/gtk/native_dialogs.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include <gtk/gtk.h>

#include "shell/glib_ptr.hpp"
#include "shell/gtk/main_thread.hpp"

namespace velmarin::shell::gtk {
namespace {

GtkMessageType messageTypeOf(MessageDialogType type) {
    switch (type) {
        case MessageDialogType::Info:
            return GTK_MESSAGE_INFO;
        case MessageDialogType::Warning:
            return GTK_MESSAGE_WARNING;
        case MessageDialogType::Error:
            return GTK_MESSAGE_ERROR;
        case MessageDialogType::Question:
            return GTK_MESSAGE_QUESTION;
    }
    return GTK_MESSAGE_OTHER;
}

// A button's label: the one given, or else GTK's own `standard` word in
// the user's language, from GTK's translations.
const char* buttonLabel(const std::string& given, const char* standard) {
    return given.empty() ? g_dgettext("gtk30", standard) : given.c_str();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& each : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, each.displayName.c_str());
        for (const std::string& pattern : splitPatterns(each.pattern)) {
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
}

void applyOptions(GtkFileChooser* chooser, const OpenFileDialogOptions& options) {
    addFilters(chooser, options.filters);
    gtk_file_chooser_set_show_hidden(chooser, options.showHiddenFiles);
    gtk_file_chooser_set_create_folders(chooser, options.canCreateDirectories);
    if (!options.defaultDirectory.empty()) {
        gtk_file_chooser_set_current_folder(chooser, options.defaultDirectory.c_str());
    }
    if (!options.defaultFilename.empty()) {
        const GCharPtr path(g_build_filename(options.defaultDirectory.empty() ? "." : options.defaultDirectory.c_str(),
                                             options.defaultFilename.c_str(), nullptr));
        gtk_file_chooser_select_filename(chooser, path.get());
    }
    // Resolving aliases and treating packages as folders have no meaning here.
}

}  // namespace

std::vector<std::string> splitPatterns(const std::string& patterns) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = trimmed(patterns.substr(start, end - start));
        if (!pattern.empty()) result.push_back(std::move(pattern));
        start = end + 1;
    }
    return result;
}

NativeDialogs::NativeDialogs(DialogButtons buttons) : gate_(std::make_shared<Gate>()), buttons_(std::move(buttons)) {}

NativeDialogs::~NativeDialogs() {
    std::lock_guard lock(gate_->mutex);
    gate_->closed = true;
}

void NativeDialogs::close() {
    {
        std::lock_guard lock(gate_->mutex);
        gate_->closed = true;
    }
    gate_->changed.notify_all();
    dismissAll();
}

template <class Result>
Result NativeDialogs::ask(std::function<Result()> show, Result cancelled) {
    // What the dialog gave, or the exception it threw: that must not unwind
    // through the main loop's C frames, so it is carried to the asker.
    struct Answer {
        bool given = false;
        Result value{};
        std::exception_ptr failure{};
    };
    auto answer = std::make_shared<Answer>();
    // Runs at once when asked on the main thread.
    postToMain([gate = gate_, answer, show = std::move(show)] {
        {
            // Closed: the asker has had its answer, and this object may be gone.
            std::lock_guard lock(gate->mutex);
            if (gate->closed) return;
        }
        Answer result{true};
        try {
            result.value = show();
        } catch (...) {
            result.failure = std::current_exception();
        }
        {
            std::lock_guard lock(gate->mutex);
            *answer = std::move(result);
        }
        gate->changed.notify_all();
    });
    std::unique_lock lock(gate_->mutex);
    gate_->changed.wait(lock, [&] { return answer->given || gate_->closed; });
    if (!answer->given) return cancelled;
    if (answer->failure) std::rethrow_exception(answer->failure);
    return std::move(answer->value);
}

int NativeDialogs::runModal(GtkDialog* dialog) {
    open_.push_back(dialog);
    const int response = gtk_dialog_run(dialog);
    open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
    return response;
}

int NativeDialogs::runModal(GtkNativeDialog* dialog) {
    openNative_.push_back(dialog);
    const int response = gtk_native_dialog_run(dialog);
    openNative_.erase(std::remove(openNative_.begin(), openNative_.end(), dialog), openNative_.end());
    return response;
}

void NativeDialogs::dismissAll() {
    // Copied: each response makes its dialog's run() return and leave the list.
    for (GtkDialog* dialog : std::vector<GtkDialog*>(open_)) {
        gtk_dialog_response(dialog, GTK_RESPONSE_DELETE_EVENT);
    }
    // Hiding a native dialog aborts it: its run() returns with no response.
    for (GtkNativeDialog* dialog : std::vector<GtkNativeDialog*>(openNative_)) {
        gtk_native_dialog_hide(dialog);
    }
}

std::optional<std::string> NativeDialogs::openFileDialog(const OpenFileDialogOptions& options) {
    return ask<std::optional<std::string>>(
        [this, options]() -> std::optional<std::string> {
            GtkWidget* dialog = gtk_file_chooser_dialog_new(
                options.title.c_str(), owner_, GTK_FILE_CHOOSER_ACTION_OPEN, buttonLabel(buttons_.cancel, "_Cancel"),
                GTK_RESPONSE_CANCEL, buttonLabel(buttons_.open, "_Open"), GTK_RESPONSE_ACCEPT, nullptr);
            gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
            applyOptions(GTK_FILE_CHOOSER(dialog), options);

            const bool accepted = runModal(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
            const GCharPtr path(accepted ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr);
            gtk_widget_destroy(dialog);
            if (!accepted) return std::nullopt;
            if (!path) throw DialogFailure("the chosen file is not on a local file system");
            return std::string(path.get());
        },
        std::nullopt);
}

std::optional<std::string> NativeDialogs::saveFileDialog(const SaveFileDialogOptions& options) {
    return ask<std::optional<std::string>>(
        [this, options]() -> std::optional<std::string> {
            GtkFileChooserNative* native = gtk_file_chooser_native_new(
                options.title.c_str(), owner_, GTK_FILE_CHOOSER_ACTION_SAVE, buttonLabel(buttons_.save, "_Save"),
                buttonLabel(buttons_.cancel, "_Cancel"));
            auto* chooser = GTK_FILE_CHOOSER(native);
            gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
            // Replacing a file that is there is the user's choice, asked by
            // the dialog itself.
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            gtk_file_chooser_set_create_folders(chooser, TRUE);
            addFilters(chooser, options.filters);
            if (!options.defaultDirectory.empty()) {
                gtk_file_chooser_set_current_folder(chooser, options.defaultDirectory.c_str());
            }
            if (!options.defaultFilename.empty()) {
                gtk_file_chooser_set_current_name(chooser, options.defaultFilename.c_str());
            }

            const bool accepted = runModal(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT;
            const GCharPtr path(accepted ? gtk_file_chooser_get_filename(chooser) : nullptr);
            gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
            g_object_unref(native);
            if (!accepted) return std::nullopt;
            if (!path) throw DialogFailure("the chosen place is not on a local file system");
            return std::string(path.get());
        },
        std::nullopt);
}

void NativeDialogs::messageDialog(const MessageDialogOptions& options) {
    ask<bool>(
        [this, options] {
            GtkWindow* owner = owner_;
            GtkWidget* dialog = gtk_message_dialog_new(
                owner, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                messageTypeOf(options.type), GTK_BUTTONS_NONE, "%s", options.message.c_str());
            gtk_dialog_add_button(GTK_DIALOG(dialog), buttonLabel(buttons_.ok, "_OK"), GTK_RESPONSE_OK);
            gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
            // Stays above other windows like a system-modal box.
            gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
            if (owner == nullptr) gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
            runModal(GTK_DIALOG(dialog));
            gtk_widget_destroy(dialog);
            return true;
        },
        false);
}

}  // namespace velmarin::shell::gtk
