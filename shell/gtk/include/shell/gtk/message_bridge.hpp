#pragma once
// The process end of the page's calls: takes the messages the page posts to
// the shell's script message handler, runs each call on the window's pool of
// call threads (shell/page_calls.hpp, which answers every call) and evaluates
// the reply script in the page on the main thread.
//
// Only the top-level document of the app's own origin may call: WebKit's
// handler lives in a script world of the shell's own, reached through a port
// that only that document is given (scripts/message_port.js and
// scripts/message_relay.js). Each committed document is a new generation; a
// reply for a call of an earlier one is dropped, as that page is gone.

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "shell/bindings.hpp"
#include "shell/page_calls.hpp"
#include "shell/worker_pool.hpp"

using WebKitWebView = struct _WebKitWebView;
using WebKitUserContentManager = struct _WebKitUserContentManager;

namespace velmarin::shell::gtk {

class MessageBridge : public std::enable_shared_from_this<MessageBridge> {
public:
    // Calls wait for `ready` (start-up has published the context) before
    // they run. `keepAlive` is what the operations may still reach while
    // they run (the shell's context), kept for as long as any call runs.
    MessageBridge(Bindings bindings, std::shared_future<void> ready, std::shared_ptr<const void> keepAlive)
        : calls_(std::move(bindings), std::move(ready)), keepAlive_(std::move(keepAlive)) {}

    // Main thread: registers the message handler on `messages`, follows the
    // navigations of `view` and runs the calls on `calls`.
    void attach(WebKitUserContentManager* messages, WebKitWebView* view, WorkerPool& calls);
    // Main thread: the view is going away. Unregisters the handler and
    // stops the pool: calls still queued are dropped, and replies still to
    // come with them.
    void disconnect();
    // Main thread: evaluates script in the page, when the view shows the
    // application's own document; dropped otherwise.
    void tell(const std::string& script);

private:
    void receive(std::string message);
    void committed();
    void deliver(std::uint64_t generation, const std::string& script);

    const PageCalls calls_;
    const std::shared_ptr<const void> keepAlive_;

    // Main thread only.
    WebKitUserContentManager* messages_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WorkerPool* pool_ = nullptr;
    std::uint64_t generation_ = 0;
    bool appDocument_ = false;  // the committed document is of our origin
};

}  // namespace velmarin::shell::gtk
