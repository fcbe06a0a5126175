#include "program_run.hpp"

#include <gio/gio.h>
#include <unistd.h>

namespace velmarin::decisions {
namespace {

// In the child, before the program starts: a new session leaves the
// terminal behind, so that nothing can stop to read a passphrase from it.
void leaveTerminal(gpointer /*unused*/) {
    setsid();
}

std::string takeText(gchar* text) {
    std::string owned = text != nullptr ? text : "";
    g_free(text);
    return owned;
}

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv, const std::optional<std::string>& inputFile,
                         const std::map<std::string, std::string>& environment) {
    ProgramResult result;
    std::vector<const gchar*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);

    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
    if (inputFile) g_subprocess_launcher_set_stdin_file_path(launcher, inputFile->c_str());
    for (const auto& [name, value] : environment)
        g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    g_subprocess_launcher_set_child_setup(launcher, leaveTerminal, nullptr, nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
    g_object_unref(launcher);
    if (process == nullptr) {
        result.errors = error->message;
        g_error_free(error);
        return result;
    }
    result.started = true;
    gchar* output = nullptr;
    gchar* errors = nullptr;
    if (!g_subprocess_communicate_utf8(process, nullptr, nullptr, &output, &errors, &error)) {
        result.errors = error->message;
        g_error_free(error);
        g_subprocess_force_exit(process);
        g_subprocess_wait(process, nullptr, nullptr);
    }
    result.output = takeText(output);
    if (result.errors.empty()) result.errors = takeText(errors);
    if (g_subprocess_get_if_exited(process)) result.exitStatus = g_subprocess_get_exit_status(process);
    g_object_unref(process);
    return result;
}

}  // namespace velmarin::decisions
