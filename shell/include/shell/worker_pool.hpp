#pragma once
// A fixed number of worker threads that run queued work in the order it was
// queued. Threads start as work arrives, never more than the pool's size, and
// stay until the pool is joined. Stopping drops what is still queued; joining
// waits for the work already running, which its owner ends by its own means
// (a running database statement, for instance, is interrupted). Work that
// throws ends there: the failure is logged and the worker takes the next
// work. Work that owes someone an answer catches its own failures and
// answers with them (the page's calls do, shell/page_calls.hpp).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmarin::shell {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t size);
    // Stops and joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `work`; a new worker starts when every one started is busy and
    // fewer than the size run. False once stopped: the work is then dropped
    // at once.
    bool submit(std::function<void()> work);

    // Takes no more work and drops (destroys, on this thread) the work still
    // queued. Work already running goes on.
    void stop();

    // Stops, then waits until every worker has finished its running work and
    // ended. Never from one of the workers.
    void join();

    // Workers started and not yet joined; never more than the size.
    std::size_t threads() const;

private:
    void serve();

    const std::size_t size_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    std::vector<std::thread> workers_;         // guarded by mutex_
    std::size_t idle_ = 0;                     // workers waiting for work; guarded by mutex_
    bool stopped_ = false;                     // guarded by mutex_
};

}  // namespace velmarin::shell
