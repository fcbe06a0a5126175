#include "process_figures.hpp"

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace velmarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<pid_t> leftOut;

// The fields of a /proc/.../stat line after the command name, which may
// hold blanks and parentheses: fields 3 (state) onwards.
std::vector<std::string> statFields(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line)) return {};
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

// Field n (numbered as in proc(5)) of a stat line's fields from statFields.
const std::string& field(const std::vector<std::string>& fields, int n) {
    return fields.at(n - 3);
}

double cpuSecondsOf(const std::vector<std::string>& fields) {
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (std::stod(field(fields, 14)) + std::stod(field(fields, 15))) / ticks;
}

std::string commandName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Sums "<key>: <n> kB" lines of one /proc file of a process, in MB.
double megabytes(pid_t pid, const char* file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    double total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) total += std::stod(line.substr(key.size() + 1));
    }
    return total / 1024;
}

Memory memoryOf(pid_t pid) {
    return {megabytes(pid, "status", "VmRSS"), megabytes(pid, "smaps_rollup", "Pss")};
}

}  // namespace

void leaveOutOfTree(pid_t pid) {
    leftOut.push_back(pid);
}

std::vector<pid_t> processTree(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> parents;  // pid, ppid
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::vector<std::string> fields = statFields(entry.path() / "stat");
        if (fields.size() < 2) continue;
        parents.emplace_back(std::stoi(name), std::stoi(field(fields, 4)));
    }
    std::vector<pid_t> tree{root == 0 ? ::getpid() : root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, ppid] : parents) {
            if (ppid != tree[i]) continue;
            bool out = false;
            for (pid_t each : leftOut) out = out || each == pid;
            if (!out) tree.push_back(pid);
        }
    }
    return tree;
}

double treeCpuSeconds(pid_t root) {
    double total = 0;
    for (pid_t pid : processTree(root)) {
        const std::vector<std::string> fields = statFields("/proc/" + std::to_string(pid) + "/stat");
        if (fields.size() >= 13) total += cpuSecondsOf(fields);
    }
    return total;
}

double cpuPercentOver(std::chrono::seconds period) {
    const double before = treeCpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(period);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * (treeCpuSeconds() - before) / wall;
}

Memory treeMemory(pid_t root) {
    Memory total;
    for (pid_t pid : processTree(root)) {
        const Memory each = memoryOf(pid);
        total.rssMb += each.rssMb;
        total.pssMb += each.pssMb;
    }
    return total;
}

std::map<std::string, Memory> memoryByProcess() {
    std::map<std::string, Memory> parts;
    for (pid_t pid : processTree()) {
        const Memory each = memoryOf(pid);
        Memory& part = parts[pid == ::getpid() ? std::string("velmarin") : commandName(pid)];
        part.rssMb += each.rssMb;
        part.pssMb += each.pssMb;
    }
    return parts;
}

double heapInUseMb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024 * 1024);
}

void LowPriorityThreads::look() {
    busy_ = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const std::vector<std::string> fields = statFields(entry.path() / "stat");
        // Field 19 is the nice value, 19 the lowest priority.
        if (fields.size() < 17 || field(fields, 19) != "19") continue;
        const pid_t thread = std::stoi(entry.path().filename());
        const double used = cpuSecondsOf(fields);
        double& kept = cpu_[thread];
        if (used > kept) busy_ = true;
        kept = used;
    }
}

double LowPriorityThreads::cpuSeconds() const {
    double total = 0;
    for (const auto& [thread, used] : cpu_) total += used;
    return total;
}

}  // namespace velmarin::bench
