#include "shell/page_calls.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "shell/bridge.hpp"

namespace velmarin::shell {
namespace {

// The rejection text of a call the pool would not take.
constexpr const char* kRefused = "the call was not run: the window is closing";

// The reply to `message`: its operation's, or, should anything on the way
// fail (start-up, or the reply's making), its rejection with that failure.
std::optional<std::string> answer(const Bindings& bindings, const std::shared_future<void>& ready,
                                  const std::string& message) {
    try {
        ready.get();
        return answerMessage(bindings, message);
    } catch (const std::exception& failure) {
        return refusalReply(message, failure.what());
    } catch (...) {
        return refusalReply(message, "the call could not be answered");
    }
}

}  // namespace

PageCalls::PageCalls(Bindings bindings, std::shared_future<void> ready)
    : shared_(std::make_shared<const Shared>(Shared{std::move(bindings), std::move(ready)})) {}

void PageCalls::receive(WorkerPool& pool, std::string message, const Deliver& deliver) const {
    // Kept here as well: a refused call is answered from it.
    auto text = std::make_shared<const std::string>(std::move(message));
    const bool queued = pool.submit([shared = shared_, text, deliver] {
        std::optional<std::string> reply = answer(shared->bindings, shared->ready, *text);
        if (reply) deliver(std::move(*reply));
    });
    if (queued) return;
    if (std::optional<std::string> reply = refusalReply(*text, kRefused)) deliver(std::move(*reply));
}

}  // namespace velmarin::shell
