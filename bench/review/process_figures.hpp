#pragma once
// What the program costs, read from /proc: the CPU and memory of the
// process tree (this process, where App and the window run, and the web
// view's processes below it), by part, and the CPU of the risk worker's
// threads, the only ones that run at the lowest priority.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmarin::bench {

// The processes a figure leaves out (the other party's writer).
void leaveOutOfTree(pid_t pid);

// `root` and every process below it but those left out; this process when
// root is 0.
std::vector<pid_t> processTree(pid_t root = 0);

// CPU seconds (user and system) used so far by the process tree.
double treeCpuSeconds(pid_t root = 0);

// CPU of the process tree, in percent of one core, over `period` from now.
double cpuPercentOver(std::chrono::seconds period);

struct Memory {
    double rssMb = 0, pssMb = 0;
};

Memory treeMemory(pid_t root = 0);

// The tree's memory by part: this process itself, and the web view's
// processes by their name (WebKitWebProcess, WebKitNetworkProcess, ...).
std::map<std::string, Memory> memoryByProcess();

// Bytes the C allocator has handed out and not been given back, over all
// its arenas: what this process's own data holds (the web view's part of
// this process allocates mostly through its own allocator).
double heapInUseMb();

// The CPU seconds of the threads of this process that run at the lowest
// priority (the risk worker and the analysing thread it starts), each
// thread's last figure kept once seen: a thread that has ended is counted
// with what it had used when last looked at. Look often (every few tens
// of milliseconds) while they run.
class LowPriorityThreads {
public:
    void look();
    double cpuSeconds() const;
    // Whether the last look found one of them using CPU since the look before.
    bool busy() const { return busy_; }
    bool seen() const { return !cpu_.empty(); }

private:
    std::map<pid_t, double> cpu_;
    bool busy_ = false;
};

}  // namespace velmarin::bench
