#pragma once
// Handing work to the main thread, where GTK and WebKit may be used. The main
// thread is the one running the default GLib main context's loop.

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace velmarin::shell::gtk {

// Queues `work` to run on the main thread; runs it at once when called there.
// Work queued after the loop has ended never runs.
void postToMain(std::function<void()> work);

// Runs `work` on the main thread and waits for its result.
template <class F>
auto callOnMain(F work) -> std::invoke_result_t<F&> {
    using Result = std::invoke_result_t<F&>;
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    postToMain([done, work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            work();
            done->set_value();
        } else {
            done->set_value(work());
        }
    });
    return result.get();
}

}  // namespace velmarin::shell::gtk
