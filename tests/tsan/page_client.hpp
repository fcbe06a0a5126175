#pragma once
// The page's side of the bridge, for the soak: each call is the message the
// page posts, answered by the bridge protocol on the worker pool as the
// window answers it, and its reply script is read back into a result or a
// failure.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/bindings.hpp"
#include "shell/worker_pool.hpp"

namespace velmarin::tsan {

// One settled call: the result (with its tag, when it has one), "unchanged"
// (the result carries the tag the call named as known), or the failure text
// the page's promise is rejected with.
struct Reply {
    nlohmann::json result;
    std::string tag;
    bool unchanged = false;
    std::optional<std::string> error;
};

// The calls answered, by operation, and of them those that failed.
struct CallCounts {
    std::size_t answered = 0;
    std::size_t failed = 0;
};
using CallTally = std::map<std::string, CallCounts>;

// One thread's calls.
class PageClient {
public:
    PageClient(const shell::Bindings& bindings, shell::WorkerPool& pool) : bindings_(bindings), pool_(pool) {}

    // Calls main.App.<operation> with args, naming known as the tag of the
    // result the page holds (none when empty), and waits for the reply.
    // Throws std::runtime_error when the call is left unanswered for
    // kReplyWait or its reply is not one the page can settle.
    Reply call(const std::string& operation, const nlohmann::json& args, const std::string& known = {});

    // The calls answered so far.
    const CallTally& tally() const { return tally_; }

private:
    const shell::Bindings& bindings_;
    shell::WorkerPool& pool_;
    CallTally tally_;
    std::size_t nextId_ = 0;
};

// How long a call may stay unanswered: a listing under the sanitizer and a
// lock wait or two, with room to spare.
inline constexpr std::chrono::seconds kReplyWait{120};

}  // namespace velmarin::tsan
