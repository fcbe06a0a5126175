#include "shell/gtk/command_line.hpp"

#include <gio/gio.h>

#include "shell/glib_ptr.hpp"

namespace velmarin::shell::gtk {
namespace {

using OptionContextPtr = GlibPtr<GOptionContext, g_option_context_free>;

CommandLine refused(const std::string& programName, const std::string& reason) {
    CommandLine refusal;
    refusal.run = false;
    refusal.exitStatus = 2;
    refusal.err = programName + ": " + reason + "\nUsage: " + programName + " [OPTION…] [FILE]\nTry '" + programName +
                  " --help' for more information.\n";
    return refusal;
}

// A file named on the command line as an absolute path: a relative name is
// taken from the current folder, and a file:// URI, as some file managers
// hand over, is read as its path. Empty for a file that is not local.
std::string localPath(const char* argument) {
    const GObjectPtr<GFile> file(g_file_new_for_commandline_arg(argument));
    const GCharPtr path(g_file_get_path(file.get()));
    return path ? path.get() : "";
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& programName,
                            const std::string& version) {
    gboolean help = FALSE, showVersion = FALSE;
    gchar** files = nullptr;
    gchar* target = nullptr;
    // GLib's own --help ends the process inside the parser: this one answers
    // through the result instead, like every other outcome.
    GOptionEntry entries[] = {
        {"help", 'h', 0, G_OPTION_ARG_NONE, &help, "Show this help and exit", nullptr},
        {"version", 0, 0, G_OPTION_ARG_NONE, &showVersion, "Show the program's version and exit", nullptr},
        {"target", 0, 0, G_OPTION_ARG_FILENAME, &target, "Preview FILE's queries on TARGET, a SQLite database file",
         "TARGET"},
        {G_OPTION_REMAINING, 0, 0, G_OPTION_ARG_FILENAME_ARRAY, &files, nullptr, "[FILE]"},
        {}};
    const OptionContextPtr context(g_option_context_new(nullptr));
    g_option_context_set_help_enabled(context.get(), FALSE);
    g_option_context_set_summary(context.get(),
                                 "Review the queries that wait for approval in FILE, a SQLite database file.\n"
                                 "Without FILE, the first screen offers queries.db in the current folder\n"
                                 "and the files connected recently.");
    g_option_context_add_main_entries(context.get(), entries, nullptr);

    // The help's usage line names the program as the user knows it.
    g_set_prgname(programName.c_str());
    GStrvPtr argv(g_new0(gchar*, arguments.size() + 1));
    for (std::size_t i = 0; i < arguments.size(); ++i) argv.get()[i] = g_strdup(arguments[i].c_str());
    gchar** parsed = argv.release();
    GError* failure = nullptr;
    const bool ok = g_option_context_parse_strv(context.get(), &parsed, &failure);
    argv.reset(parsed);
    const GStrvPtr remaining(files);
    const GCharPtr targetName(target);
    if (!ok) {
        const GErrorPtr error(failure);
        return refused(programName, error->message);
    }

    CommandLine line;
    if (help) {
        line.run = false;
        line.out = GCharPtr(g_option_context_get_help(context.get(), TRUE, nullptr)).get();
        return line;
    }
    if (showVersion) {
        line.run = false;
        line.out = programName + " " + version + "\n";
        return line;
    }
    const guint count = files ? g_strv_length(files) : 0;
    if (count > 1) return refused(programName, "only one FILE can be opened");
    if (count == 1) {
        line.file = localPath(files[0]);
        if (line.file.empty()) return refused(programName, std::string("not a local file: ") + files[0]);
    }
    if (targetName) {
        if (count == 0) return refused(programName, "--target needs a FILE to open");
        line.target = localPath(targetName.get());
        if (line.target.empty()) return refused(programName, std::string("not a local file: ") + targetName.get());
    }
    return line;
}

}  // namespace velmarin::shell::gtk
