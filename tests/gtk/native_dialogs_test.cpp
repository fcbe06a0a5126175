// The native dialogs for real: asked for from a worker thread, shown on the
// main thread while the worker waits, answered here as a user would.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "shell/gtk/native_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::shell::gtk {
namespace {

using namespace std::chrono_literals;

// The first shown top-level window of type T, if any.
template <class Check>
GtkWindow* shownToplevel(Check isWanted) {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWindow* found = nullptr;
    for (GList* each = toplevels; each != nullptr && found == nullptr; each = each->next) {
        auto* window = GTK_WINDOW(each->data);
        if (gtk_widget_get_mapped(GTK_WIDGET(window)) && isWanted(window)) found = window;
    }
    g_list_free(toplevels);
    return found;
}

// The patterns a file filter was given, read back through its serialised form.
std::vector<std::string> patternsOf(GtkFileFilter* filter) {
    std::vector<std::string> patterns;
    GVariant* state = gtk_file_filter_to_gvariant(filter);
    GVariant* rules = g_variant_get_child_value(state, 1);
    for (gsize i = 0; i < g_variant_n_children(rules); ++i) {
        guint32 kind = 0;
        const char* text = nullptr;
        g_variant_get_child(rules, i, "(u&s)", &kind, &text);
        if (kind == 0) patterns.emplace_back(text);  // 0: a glob pattern
    }
    g_variant_unref(rules);
    g_variant_unref(state);
    return patterns;
}

class NativeDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

    void SetUp() override {
        owner = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_widget_show(GTK_WIDGET(owner));
    }
    void TearDown() override { gtk_widget_destroy(GTK_WIDGET(owner)); }

    // Runs `ask` on a worker thread and, on the main thread, `answer` on the
    // matching dialog once it is shown, again on every tick while it stays
    // open (a file chooser may need its folder loaded first). Pumps the main
    // loop until the worker is done; a dialog still open after a while is
    // closed so that a failing test cannot hang.
    template <class Result, class IsWanted>
    Result exchange(std::function<Result()> ask, IsWanted isWanted, std::function<void(GtkWindow*)> answer) {
        struct Watch {
            IsWanted isWanted;
            std::function<void(GtkWindow*)> answer;
            std::chrono::steady_clock::time_point deadline;
            bool answered = false;
        } watch{isWanted, std::move(answer), std::chrono::steady_clock::now() + 20s};
        // A timeout source is dispatched inside the dialog's own loop too.
        const guint source = g_timeout_add(
            20,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<Watch*>(data);
                GtkWindow* dialog = shownToplevel(w->isWanted);
                if (dialog == nullptr) return G_SOURCE_CONTINUE;
                if (std::chrono::steady_clock::now() > w->deadline) {
                    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
                } else {
                    w->answered = true;
                    w->answer(dialog);
                }
                return G_SOURCE_CONTINUE;
            },
            &watch);

        std::future<Result> result = std::async(std::launch::async, std::move(ask));
        while (result.wait_for(0s) != std::future_status::ready) {
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(1ms);
        }
        g_source_remove(source);
        EXPECT_TRUE(watch.answered) << "no dialog was shown";
        EXPECT_LT(std::chrono::steady_clock::now(), watch.deadline) << "the dialog did not take the answer";
        return result.get();
    }

    static bool isFileChooser(GtkWindow* window) { return GTK_IS_FILE_CHOOSER_DIALOG(window); }
    static bool isMessageBox(GtkWindow* window) { return GTK_IS_MESSAGE_DIALOG(window); }

    OpenFileDialogOptions pickOptions() const {
        OpenFileDialogOptions options;
        options.title = "SQLite Veritabanı Seç";
        options.filters = {{"SQLite Veritabanları", "*.db;*.sqlite;*.sqlite3"}};
        return options;
    }

    GtkWindow* owner = nullptr;
    NativeDialogs dialogs{{.open = "_Aç", .save = "_Kaydet", .cancel = "_Vazgeç", .ok = "_Tamam"}};
};

TEST_F(NativeDialogsTest, OpenFileDialogShowsTitleAndTheOneFilterAndCancelGivesNoPath) {
    dialogs.setOwner(owner);
    const OpenFileDialogOptions options = pickOptions();
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.openFileDialog(options); }, isFileChooser,
        [&](GtkWindow* dialog) {
            EXPECT_STREQ(gtk_window_get_title(dialog), "SQLite Veritabanı Seç");
            EXPECT_TRUE(gtk_window_get_modal(dialog));
            EXPECT_EQ(gtk_window_get_transient_for(dialog), owner);
            EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_OPEN);
            EXPECT_FALSE(gtk_file_chooser_get_show_hidden(GTK_FILE_CHOOSER(dialog)));
            GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
            EXPECT_EQ(g_slist_length(filters), 1u);
            if (filters != nullptr) {
                auto* filter = GTK_FILE_FILTER(filters->data);
                EXPECT_STREQ(gtk_file_filter_get_name(filter), "SQLite Veritabanları");
                EXPECT_EQ(patternsOf(filter), (std::vector<std::string>{"*.db", "*.sqlite", "*.sqlite3"}));
            }
            g_slist_free(filters);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(NativeDialogsTest, OpenFileDialogGivesTheChosenFile) {
    testing::TempDir dir;
    const std::string chosen = dir.file("queries.db");
    std::ofstream(chosen) << "";
    OpenFileDialogOptions options = pickOptions();
    options.defaultDirectory = dir.path().string();
    options.defaultFilename = "queries.db";

    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.openFileDialog(options); }, isFileChooser,
        [&](GtkWindow* dialog) {
            gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), chosen.c_str());
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::filesystem::path(*result), std::filesystem::path(chosen));
}

SaveFileDialogOptions exportOptions(const std::string& folder = {}) {
    SaveFileDialogOptions options;
    options.title = "Karar Geçmişini Dışa Aktar";
    options.defaultDirectory = folder;
    options.defaultFilename = "karar-gecmisi.csv";
    options.filters = {{"CSV Dosyaları", "*.csv"}};
    return options;
}

// Without a desktop portal the native chooser shows GTK's own dialog, which
// the tests answer as a user would.
TEST_F(NativeDialogsTest, SaveFileDialogShowsTitleSuggestedNameReplaceCheckAndFilterAndCancelGivesNoPath) {
    dialogs.setOwner(owner);
    const SaveFileDialogOptions options = exportOptions();
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.saveFileDialog(options); }, isFileChooser,
        [&](GtkWindow* dialog) {
            auto* chooser = GTK_FILE_CHOOSER(dialog);
            EXPECT_STREQ(gtk_window_get_title(dialog), "Karar Geçmişini Dışa Aktar");
            EXPECT_TRUE(gtk_window_get_modal(dialog));
            EXPECT_EQ(gtk_window_get_transient_for(dialog), owner);
            EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
            EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
            gchar* name = gtk_file_chooser_get_current_name(chooser);
            EXPECT_STREQ(name, "karar-gecmisi.csv");
            g_free(name);
            GSList* filters = gtk_file_chooser_list_filters(chooser);
            EXPECT_EQ(g_slist_length(filters), 1u);
            if (filters != nullptr) {
                auto* filter = GTK_FILE_FILTER(filters->data);
                EXPECT_STREQ(gtk_file_filter_get_name(filter), "CSV Dosyaları");
                EXPECT_EQ(patternsOf(filter), (std::vector<std::string>{"*.csv"}));
            }
            g_slist_free(filters);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(NativeDialogsTest, SaveFileDialogGivesTheSuggestedNameInTheChosenFolder) {
    testing::TempDir dir;
    const SaveFileDialogOptions options = exportOptions(dir.path().string());
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.saveFileDialog(options); }, isFileChooser,
        [&](GtkWindow* dialog) {
            // The save button, as a user clicks it.
            GtkWidget* save = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            ASSERT_NE(save, nullptr);
            gtk_button_clicked(GTK_BUTTON(save));
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::filesystem::path(*result), dir.path() / "karar-gecmisi.csv");
}

TEST_F(NativeDialogsTest, SaveFileDialogAsksBeforeReplacingAFileThatIsThere) {
    testing::TempDir dir;
    std::ofstream(dir.file("karar-gecmisi.csv")) << "an older export";
    const SaveFileDialogOptions options = exportOptions(dir.path().string());
    bool asked = false;
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.saveFileDialog(options); }, isFileChooser,
        [&](GtkWindow* dialog) {
            if (GtkWindow* confirm = shownToplevel(isMessageBox)) {
                asked = true;
                EXPECT_EQ(gtk_window_get_transient_for(confirm), dialog);
                gtk_dialog_response(GTK_DIALOG(confirm), GTK_RESPONSE_ACCEPT);  // "Replace"
                return;
            }
            gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT)));
        });
    EXPECT_TRUE(asked);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::filesystem::path(*result), dir.path() / "karar-gecmisi.csv");
}

TEST_F(NativeDialogsTest, DismissAllEndsAnOpenSaveDialogAsCancelled) {
    dialogs.setOwner(owner);
    const SaveFileDialogOptions options = exportOptions();
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.saveFileDialog(options); }, isFileChooser, [&](GtkWindow*) { dialogs.dismissAll(); });
    EXPECT_EQ(result, std::nullopt);
}

struct MessageCase {
    const char* name;
    MessageDialogType type;
    GtkMessageType expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class MessageDialogTest : public NativeDialogsTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageDialogTest, ShowsTitleTextAndTypeModalAndOwnedByTheShownWindow) {
    dialogs.setOwner(owner);
    const MessageDialogOptions options{GetParam().type, "Bağlantı Hatası", "Veritabanına erişilemedi: <b>x</b>"};
    exchange<bool>(
        [&] {
            dialogs.messageDialog(options);
            return true;
        },
        isMessageBox,
        [&](GtkWindow* dialog) {
            EXPECT_STREQ(gtk_window_get_title(dialog), "Bağlantı Hatası");
            EXPECT_TRUE(gtk_window_get_modal(dialog));
            EXPECT_EQ(gtk_window_get_transient_for(dialog), owner);
            GtkMessageType type = GTK_MESSAGE_OTHER;
            gchar* text = nullptr;
            gboolean markup = TRUE;
            g_object_get(dialog, "message-type", &type, "text", &text, "use-markup", &markup, nullptr);
            EXPECT_EQ(type, GetParam().expected);
            // Shown as plain text, never as markup.
            EXPECT_STREQ(text, "Veritabanına erişilemedi: <b>x</b>");
            EXPECT_FALSE(markup);
            g_free(text);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        });
}

INSTANTIATE_TEST_SUITE_P(Types, MessageDialogTest,
                         ::testing::Values(MessageCase{"Error", MessageDialogType::Error, GTK_MESSAGE_ERROR},
                                           MessageCase{"Warning", MessageDialogType::Warning, GTK_MESSAGE_WARNING},
                                           MessageCase{"Info", MessageDialogType::Info, GTK_MESSAGE_INFO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeDialogsTest, MessageDialogHasNoOwnerWhileNoWindowIsShown) {
    dialogs.setOwner(nullptr);
    exchange<bool>(
        [&] {
            dialogs.messageDialog({MessageDialogType::Error, "Error", "text"});
            return true;
        },
        isMessageBox,
        [&](GtkWindow* dialog) {
            EXPECT_EQ(gtk_window_get_transient_for(dialog), nullptr);
            EXPECT_TRUE(gtk_window_get_modal(dialog));
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        });
}

TEST_F(NativeDialogsTest, DismissAllEndsAnOpenDialogAsCancelled) {
    dialogs.setOwner(owner);
    const OpenFileDialogOptions options = pickOptions();
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.openFileDialog(options); }, isFileChooser, [&](GtkWindow*) { dialogs.dismissAll(); });
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(NativeDialogsTest, CloseEndsAnOpenDialogAsCancelledAndLaterOnesAreNotShown) {
    dialogs.setOwner(owner);
    const OpenFileDialogOptions options = pickOptions();
    std::optional<std::string> result = exchange<std::optional<std::string>>(
        [&] { return dialogs.openFileDialog(options); }, isFileChooser, [&](GtkWindow*) { dialogs.close(); });
    EXPECT_EQ(result, std::nullopt);

    // Asked for after the close, from the main thread and from a worker
    // while nothing runs the main loop: answered without a dialog.
    dialogs.messageDialog({MessageDialogType::Error, "Error", "text"});
    std::future<void> later = std::async(std::launch::async, [&] {
        dialogs.messageDialog({MessageDialogType::Error, "Error", "text"});
    });
    EXPECT_EQ(later.wait_for(20s), std::future_status::ready);
}

TEST_F(NativeDialogsTest, CloseAnswersACallerWhoseDialogTheEndedLoopNeverShowed) {
    // The main thread holds the main context, as the window does from its
    // loop's end until the calls have ended, and runs nothing.
    ASSERT_TRUE(g_main_context_acquire(nullptr));
    const OpenFileDialogOptions options = pickOptions();
    std::future<std::optional<std::string>> result =
        std::async(std::launch::async, [&] { return dialogs.openFileDialog(options); });
    EXPECT_EQ(result.wait_for(200ms), std::future_status::timeout) << "answered before it was shown";
    dialogs.close();
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(result.get(), std::nullopt);
    g_main_context_release(nullptr);

    // The request still queued shows nothing when it runs after all.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(shownToplevel(isFileChooser), nullptr);
}

// Each dialog's buttons say the words the dialogs were given, each by the
// answer it gives.
struct ButtonsCase {
    const char* name;
    std::function<void(NativeDialogs&)> ask;
    bool (*isWanted)(GtkWindow*);
    std::vector<std::pair<GtkResponseType, std::string>> buttons;
    friend void PrintTo(const ButtonsCase& c, std::ostream* os) { *os << c.name; }
};

class DialogButtonsTest : public NativeDialogsTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(DialogButtonsTest, SayTheWordsGiven) {
    dialogs.setOwner(owner);
    exchange<bool>(
        [&] {
            GetParam().ask(dialogs);
            return true;
        },
        GetParam().isWanted,
        [&](GtkWindow* dialog) {
            for (const auto& [response, label] : GetParam().buttons) {
                GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
                ASSERT_NE(button, nullptr) << "no button answers " << response;
                EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(button)), label);
                EXPECT_TRUE(gtk_button_get_use_underline(GTK_BUTTON(button))) << label;
            }
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogButtonsTest,
    ::testing::Values(ButtonsCase{"OpenFile",
                                  [](NativeDialogs& d) { d.openFileDialog(OpenFileDialogOptions{}); },
                                  [](GtkWindow* w) -> bool { return GTK_IS_FILE_CHOOSER_DIALOG(w); },
                                  {{GTK_RESPONSE_ACCEPT, "_Aç"}, {GTK_RESPONSE_CANCEL, "_Vazgeç"}}},
                      ButtonsCase{"SaveFile",
                                  [](NativeDialogs& d) { d.saveFileDialog(exportOptions()); },
                                  [](GtkWindow* w) -> bool { return GTK_IS_FILE_CHOOSER_DIALOG(w); },
                                  {{GTK_RESPONSE_ACCEPT, "_Kaydet"}, {GTK_RESPONSE_CANCEL, "_Vazgeç"}}},
                      ButtonsCase{"Message",
                                  [](NativeDialogs& d) {
                                      d.messageDialog({MessageDialogType::Error, "Hata", "metin"});
                                  },
                                  [](GtkWindow* w) -> bool { return GTK_IS_MESSAGE_DIALOG(w); },
                                  {{GTK_RESPONSE_OK, "_Tamam"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmarin::shell::gtk
