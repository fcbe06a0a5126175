#include "support/child_process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <glib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmarin::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& workingDirectory,
                           const std::map<std::string, std::optional<std::string>>& environment) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    gchar** env = g_get_environ();
    for (const auto& [name, value] : environment) {
        env = value ? g_environ_setenv(env, name.c_str(), value->c_str(), TRUE) : g_environ_unsetenv(env, name.c_str());
    }
    GError* error = nullptr;
    GPid pid = 0;
    const gboolean started =
        g_spawn_async_with_pipes(workingDirectory.c_str(), args.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                 nullptr, &pid, nullptr, &outFd_, &errFd_, &error);
    g_strfreev(env);
    if (!started) {
        ADD_FAILURE() << "cannot start " << argv.front() << ": " << error->message;
        g_error_free(error);
        return;
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

bool ChildProcess::pump(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* into[2] = {&out_, &err_};
    if (outFd_ < 0 && errFd_ < 0) return false;
    if (::poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return true;
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            into[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
            ::close(fds[i].fd);
            (i == 0 ? outFd_ : errFd_) = -1;
        }
    }
    return true;
}

bool ChildProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (("\n" + out_).find("\n" + line + "\n") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !pump(std::chrono::milliseconds(50))) return false;
    }
    return true;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        pump(std::chrono::milliseconds(20));
    }
    if (ended != pid_) return -1;  // still running: the destructor ends it
    pid_ = -1;
    while (pump(std::chrono::milliseconds(200))) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<pid_t> descendantsNamed(pid_t ancestor, const std::string& name) {
    struct Entry {
        pid_t pid, parent;
        std::string name;
    };
    std::vector<Entry> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "pid (comm) state ppid ...": the name may hold blanks and brackets.
        const auto open = content.find('(');
        const auto close = content.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(content.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        processes.push_back({std::stoi(pidText), parent, content.substr(open + 1, close - open - 1)});
    }
    // Walk down from the ancestor (the web process may sit inside a sandbox helper).
    std::vector<pid_t> family{ancestor}, found;
    for (std::size_t i = 0; i < family.size(); ++i) {
        for (const Entry& process : processes) {
            if (process.parent != family[i]) continue;
            family.push_back(process.pid);
            if (process.name == name) found.push_back(process.pid);
        }
    }
    return found;
}

}  // namespace velmarin::testing
