// The page's calls on the worker pool: each one is answered once, whether it
// ran, the pool refused it, or start-up failed before it could run.

#include "shell/page_calls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.hpp"

namespace velmarin::shell {
namespace {

using namespace std::chrono_literals;

// The one bound function returns true, which the replies below show as "result":true.
Bindings testBindings() {
    Bindings bindings;
    bindings.add("main.App.HasDefaultDB", [] { return true; });
    return bindings;
}

// A start-up that is already over. The result lives in state shared with the future, so it stays
// readable after the local promise is gone.
std::shared_future<void> startedUp() {
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
}

// The id is pasted in unescaped, so it must need no JSON escaping.
std::string call(const std::string& id) {
    return R"({"name":"main.App.HasDefaultDB","args":[],"id":")" + id + "\"}";
}

// The exact script text a reply arrives as, with the reply object written straight in as the
// argument.
std::string settle(const std::string& replyObject) {
    return "window.__velmarinBridge.settle(" + replyObject + ");";
}

// The replies handed to the page, with the threads they came on.
class Page {
public:
    // The returned function keeps a plain pointer to this page, so the page must outlive every
    // delivery. It may run on a worker or on the test's own thread, hence the lock.
    PageCalls::Deliver deliver() {
        return [this](std::string script) {
            std::lock_guard lock(mutex_);
            replies_.push_back(std::move(script));
            threads_.push_back(std::this_thread::get_id());
            arrived_.notify_all();
        };
    }

    // The count is tested under the lock before the first wait, so a reply that came early is not
    // missed. It returns as soon as enough replies are in, and gives false after 20 seconds
    // instead of hanging the test.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 20s, [&] { return replies_.size() >= count; });
    }

    std::vector<std::string> replies() const {
        std::lock_guard lock(mutex_);
        return replies_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Guards both vectors, which grow together: threads_[i] is the thread that delivered
    // replies_[i]. It is mutable so that the const readers can lock it, and they return copies so
    // that the caller needs no lock.
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> replies_;
    std::vector<std::thread::id> threads_;
};

TEST(PageCallsTest, ACallRunsOnAWorkerOnceStartUpIsDone) {
    WorkerPool pool(2);
    std::promise<void> startup;
    const PageCalls calls(testBindings(), startup.get_future().share());
    Page page;
    calls.receive(pool, call("c:1"), page.deliver());
    // Gives a worker time to answer too early. A slow machine can make this check miss such an
    // answer but cannot make it fail wrongly.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(page.replies().empty()) << "answered before start-up was done";

    // Releases the waiting call; before this the future given to PageCalls is not ready.
    startup.set_value();
    ASSERT_TRUE(page.waitFor(1));
    EXPECT_EQ(page.replies(), std::vector<std::string>{settle(R"({"id":"c:1","result":true})")});
    EXPECT_NE(page.threads()[0], std::this_thread::get_id());
}

// The pool stops as the window goes; a call that arrives after that is not
// left waiting.
TEST(PageCallsTest, ACallThePoolRefusesIsRejectedAtOnce) {
    // Has to be in place before the calls are received, as the lines they log are compared at the
    // end.
    testing::LogCapture log;
    WorkerPool pool(2);
    pool.stop();
    const PageCalls calls(testBindings(), startedUp());
    Page page;
    calls.receive(pool, call("c:2"), page.deliver());
    // Text that is not JSON yields no id to settle, so it adds a log line but no reply.
    calls.receive(pool, "not a call", page.deliver());
    EXPECT_EQ(page.replies(), std::vector<std::string>{
                                  settle(R"({"id":"c:2","error":"the call was not run: the window is closing"})")});
    // The single reply came on the test's own thread, inside receive, which is why nothing waits
    // for it here.
    EXPECT_EQ(page.threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  R"(Rejected the page call "c:2": the call was not run: the window is closing)",
                                  "Dropped a page message that cannot be answered: the message is not JSON",
                              }));
}

TEST(PageCallsTest, AFailedStartUpRejectsEachCallWithItsText) {
    testing::LogCapture log;
    WorkerPool pool(2);
    std::promise<void> startup;
    // The exception is kept in the shared future, which can be read more than once, so both calls
    // get its text as their error.
    startup.set_exception(std::make_exception_ptr(std::runtime_error("the state folder is not writable")));
    const PageCalls calls(testBindings(), startup.get_future().share());
    Page page;
    calls.receive(pool, call("c:3"), page.deliver());
    calls.receive(pool, call("c:4"), page.deliver());
    ASSERT_TRUE(page.waitFor(2));
    std::vector<std::string> replies = page.replies();
    // Two workers may answer in either order, so the replies are sorted before the comparison.
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{
                           settle(R"({"id":"c:3","error":"the state folder is not writable"})"),
                           settle(R"({"id":"c:4","error":"the state folder is not writable"})"),
                       }));
    // One log line for each rejected call.
    EXPECT_EQ(log.messages().size(), 2u);
}

}  // namespace
}  // namespace velmarin::shell
