// The worker pool on its own: never more threads than its size however much
// is queued, queued work run in order, queued work dropped at stop, a join
// that waits for the running work until its owner ends it, and work that
// throws.

#include "shell/worker_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "support/log_capture.hpp"

namespace velmarin::shell {
namespace {

using namespace std::chrono_literals;

// Work waits at the gate until it opens.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Counts the work running at once and the most that ever ran at once.
struct Running {
    std::atomic<int> now{0}, most{0}, started{0}, finished{0};

    void enter() {
        ++started;
        const int count = ++now;
        int seen = most.load();
        while (count > seen && !most.compare_exchange_weak(seen, count)) {
        }
    }
    void leave() {
        --now;
        ++finished;
    }
};

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(WorkerPoolTest, ManyCallsAtOnceRunOnNoMoreThreadsThanTheSizeAndAllRun) {
    constexpr std::size_t kSize = 4;
    constexpr int kCalls = 1000;
    WorkerPool pool(kSize);
    Gate gate;
    Running running;
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_TRUE(pool.submit([&] {
            running.enter();
            gate.pass();
            running.leave();
        }));
    }
    // Every worker is busy and the rest waits in the queue.
    ASSERT_TRUE(eventually([&] { return running.now == int(kSize); }));
    EXPECT_EQ(pool.threads(), kSize);
    EXPECT_EQ(running.started, int(kSize));

    gate.open();
    ASSERT_TRUE(eventually([&] { return running.finished == kCalls; }));
    EXPECT_EQ(running.most, int(kSize));
    EXPECT_EQ(pool.threads(), kSize);
}

TEST(WorkerPoolTest, QueuedWorkRunsInTheOrderItWasQueued) {
    WorkerPool pool(1);
    Gate gate;
    std::mutex mutex;
    std::vector<int> order;
    pool.submit([&] { gate.pass(); });
    for (int i = 0; i < 50; ++i) {
        pool.submit([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        });
    }
    gate.open();
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return order.size() == 50;
    }));
    std::lock_guard lock(mutex);
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

TEST(WorkerPoolTest, StopDropsQueuedWorkLetsRunningWorkFinishAndTakesNoMore) {
    WorkerPool pool(2);
    Gate gate;
    Running running;
    for (int i = 0; i < 2; ++i) {
        pool.submit([&] {
            running.enter();
            gate.pass();
            running.leave();
        });
    }
    ASSERT_TRUE(eventually([&] { return running.now == 2; }));

    // What queued work holds is let go at the stop, not at the end.
    auto held = std::make_shared<int>(0);
    std::atomic<int> ranQueued{0};
    for (int i = 0; i < 5; ++i) pool.submit([&, held] { ++ranQueued; });
    EXPECT_EQ(held.use_count(), 6);
    pool.stop();
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(pool.submit([&, held] { ++ranQueued; }));
    EXPECT_EQ(held.use_count(), 1);

    gate.open();
    pool.join();
    EXPECT_EQ(running.finished, 2);
    EXPECT_EQ(ranQueued, 0);
    EXPECT_EQ(pool.threads(), 0u);
}

TEST(WorkerPoolTest, JoinWaitsForRunningWorkUntilItsOwnerInterruptsIt) {
    WorkerPool pool(4);
    std::atomic<bool> interrupted{false};
    Running running;
    for (int i = 0; i < 3; ++i) {
        pool.submit([&] {
            running.enter();
            // Stands for a statement waiting on a lock until it is interrupted.
            while (!interrupted) std::this_thread::sleep_for(1ms);
            running.leave();
        });
    }
    ASSERT_TRUE(eventually([&] { return running.now == 3; }));

    std::future<void> joined = std::async(std::launch::async, [&] { pool.join(); });
    EXPECT_EQ(joined.wait_for(200ms), std::future_status::timeout) << "join left running work behind";
    interrupted = true;
    ASSERT_EQ(joined.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(running.finished, 3);
    EXPECT_EQ(pool.threads(), 0u);
}

TEST(WorkerPoolTest, APoolThatGoesJoinsItsWorkersAndAJoinedPoolTakesNothing) {
    Running running;
    {
        WorkerPool pool(2);
        for (int i = 0; i < 2; ++i)
            pool.submit([&] {
                running.enter();
                std::this_thread::sleep_for(50ms);
                running.leave();
            });
        ASSERT_TRUE(eventually([&] { return running.started == 2; }));
    }
    // The pool's end waited for the work that had started.
    EXPECT_EQ(running.finished, 2);

    std::atomic<int> ran{0};
    WorkerPool joined(2);
    joined.join();
    EXPECT_FALSE(joined.submit([&] { ++ran; }));
    EXPECT_EQ(joined.threads(), 0u);
}

// What work throws ends that work only: it is logged, and the worker goes on
// with what is queued after it.
TEST(WorkerPoolTest, WorkThatThrowsIsLoggedAndTheWorkerGoesOn) {
    testing::LogCapture log;
    WorkerPool pool(1);
    std::atomic<int> ran{0};
    pool.submit([] { throw std::runtime_error("the disk is full"); });
    pool.submit([] { throw 7; });
    pool.submit([&] { ++ran; });
    ASSERT_TRUE(eventually([&] { return ran == 1; }));
    EXPECT_EQ(pool.threads(), 1u);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  "A task on a worker thread failed: the disk is full",
                                  "A task on a worker thread failed with an exception that is not a std::exception",
                              }));
}

}  // namespace
}  // namespace velmarin::shell
