#pragma once
// The page's calls, run on a pool of worker threads and each answered
// exactly once: with the reply of its operation, or with its rejection when
// the pool refuses it (the pool stops as the window goes), when start-up
// failed, or when answering it failed in any other way. Only a message
// without a usable id cannot be answered; it is logged (shell/bridge.hpp).

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "shell/bindings.hpp"
#include "shell/worker_pool.hpp"

namespace velmarin::shell {

class PageCalls {
public:
    // Hands a reply script to the page, on the thread that answered the call.
    using Deliver = std::function<void(std::string script)>;

    // Calls wait for `ready` (start-up has published what the operations
    // reach) before they run; when it holds an exception, each call is
    // rejected with its text.
    PageCalls(Bindings bindings, std::shared_future<void> ready);

    // Queues the call `message` on `pool`. `deliver` gets its reply on the
    // worker that ran it, or its rejection at once, on this thread, when the
    // pool refuses it. A queued call holds `deliver` until it has answered.
    void receive(WorkerPool& pool, std::string message, const Deliver& deliver) const;

private:
    struct Shared {
        Bindings bindings;
        std::shared_future<void> ready;
    };
    // Shared with the queued calls, which may outlive this object.
    std::shared_ptr<const Shared> shared_;
};

}  // namespace velmarin::shell
