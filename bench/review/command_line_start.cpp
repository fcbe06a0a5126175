#include "command_line_start.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "process_figures.hpp"

namespace velmarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

// This process's environment with HOME and the XDG folders in `home`, but
// the cache in `cache`.
std::vector<std::string> environmentIn(const std::filesystem::path& home, const std::filesystem::path& cache) {
    const std::vector<std::pair<std::string, std::filesystem::path>> own{{"HOME", home},
                                                                         {"XDG_CONFIG_HOME", home / "config"},
                                                                         {"XDG_DATA_HOME", home / "data"},
                                                                         {"XDG_STATE_HOME", home / "state"},
                                                                         {"XDG_CACHE_HOME", cache}};
    std::vector<std::string> environment;
    for (char** each = environ; *each != nullptr; ++each) {
        const std::string entry = *each;
        bool replaced = false;
        for (const auto& [name, value] : own) replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : own) environment.push_back(name + "=" + value.string());
    return environment;
}

// Ends the process and waits until every process that was below it has
// gone too, so that the next measure does not share the cores with them.
void stop(pid_t pid) {
    const std::vector<pid_t> tree = processTree(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        bool anyLeft = false;
        for (pid_t each : tree) anyLeft = anyLeft || (each != pid && kill(each, 0) == 0);
        if (!anyLeft) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (pid_t each : tree) {
        if (each != pid) kill(each, SIGKILL);
    }
}

}  // namespace

std::optional<double> firstRowsFromStart(const std::filesystem::path& executable, const std::filesystem::path& queue,
                                         const std::filesystem::path& home, const std::filesystem::path& cache,
                                         Screen& screen, const Pixels& firstRow, std::chrono::seconds timeout) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::vector<std::string> environment = environmentIn(home, cache);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = executable.string();
    std::string file = std::filesystem::absolute(queue).string();
    char* argv[] = {program.data(), file.data(), nullptr};

    // The window of the measure before may still be on the screen.
    if (!screen.waitUntilGone(firstRow, std::chrono::seconds(10))) return std::nullopt;
    pid_t pid = -1;
    const auto started = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return std::nullopt;
    const std::optional<double> shown = screen.waitUntilShown(firstRow, started, timeout);
    stop(pid);
    return shown;
}

}  // namespace velmarin::bench
