#include "shell/worker_pool.hpp"

#include <exception>
#include <string>
#include <utility>

#include "log/log.hpp"

namespace velmarin::shell {
namespace {

// Runs `work`; what it throws is logged here rather than ending the process.
void runLoggingFailure(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& failure) {
        log::print(std::string("A task on a worker thread failed: ") + failure.what());
    } catch (...) {
        log::print("A task on a worker thread failed with an exception that is not a std::exception");
    }
}

}  // namespace

WorkerPool::WorkerPool(std::size_t size) : size_(size) {}

WorkerPool::~WorkerPool() {
    join();
}

bool WorkerPool::submit(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    if (stopped_) {
        lock.unlock();  // what the work holds is let go outside the lock
        return false;
    }
    queue_.push_back(std::move(work));
    if (idle_ < queue_.size() && workers_.size() < size_) {
        workers_.emplace_back([this] { serve(); });
    } else {
        wake_.notify_one();
    }
    return true;
}

void WorkerPool::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
    }
    wake_.notify_all();
}

void WorkerPool::join() {
    stop();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
}

std::size_t WorkerPool::threads() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void WorkerPool::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
        --idle_;
        if (stopped_) return;
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        runLoggingFailure(work);
        work = nullptr;  // what it held goes before the next work is taken
        lock.lock();
    }
}

}  // namespace velmarin::shell
