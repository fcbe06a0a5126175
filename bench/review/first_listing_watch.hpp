#pragma once
// A file's first listing followed from the click on, from this process
// (where App runs): the C allocator's bytes in use every 10 ms, and the
// CPU of the risk worker's threads, until the worker has been idle a while.

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "process_figures.hpp"

namespace velmarin::bench {

class FirstListingWatch {
public:
    // Starts watching; make it just before the click.
    FirstListingWatch();
    ~FirstListingWatch();
    FirstListingWatch(const FirstListingWatch&) = delete;
    FirstListingWatch& operator=(const FirstListingWatch&) = delete;

    // Waits until the risk worker has been idle for `quiet` (or, never seen,
    // until `quiet` has passed since the start) and stops watching.
    void waitWorkerDone(std::chrono::seconds quiet);

    // After waitWorkerDone: the allocator's MB in use at the start, `ms`
    // after it (the last look before), and at the end.
    double heapAtStartMb() const { return samples_.front().second; }
    double heapAtMb(double ms) const;
    double heapAtEndMb() const { return samples_.back().second; }
    // The risk worker's CPU in core-seconds.
    double workerCpuSeconds() const { return threads_.cpuSeconds(); }

private:
    void watch();

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start_ = Clock::now();
    std::vector<std::pair<double, double>> samples_;  // ms from the start, MB in use
    LowPriorityThreads threads_;
    std::atomic<Clock::time_point> lastBusy_{start_};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace velmarin::bench
