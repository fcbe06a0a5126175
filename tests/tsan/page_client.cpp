/*
 * Sends a call through the worker pool and blocks until its reply script can be read back. The
 * message goes out under a fresh id, a pool thread passes it to answerMessage, and a promise
 * carries the script to the waiting caller, where settledObject unwraps it. A rejected call comes
 * back as a Reply with error set, while a missing or malformed reply throws.
 */
#include "page_client.hpp"

#include <future>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "shell/bridge.hpp"

namespace velmarin::tsan {
namespace {

constexpr std::string_view kSettle = "window.__velmarinBridge.settle(";
constexpr std::string_view kEnd = ");";

// The object a reply script hands to the page's bridge.
nlohmann::json settledObject(const std::string& script) {
    const std::string_view text = script;
    if (!text.starts_with(kSettle) || !text.ends_with(kEnd))
        throw std::runtime_error("not a reply script: " + script.substr(0, 200));
    // With the 31-character prefix and 2-character suffix, a 50-character script leaves 17
    // characters of JSON from index 31.
    return nlohmann::json::parse(text.substr(kSettle.size(), text.size() - kSettle.size() - kEnd.size()));
}

}  // namespace

Reply PageClient::call(const std::string& operation, const nlohmann::json& args, const std::string& known) {
    const std::string id = "soak:" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ":" +
                           std::to_string(++nextId_);
    nlohmann::json message = {{"name", "main.App." + operation}, {"args", args}, {"id", id}};
    if (!known.empty()) message["known"] = known;

    // Shared with the job, which may still be running after a timeout has thrown here and must
    // find the promise alive.
    auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
    std::future<std::optional<std::string>> reply = answer->get_future();
    const shell::Bindings& bindings = bindings_;
    if (!pool_.submit([&bindings, answer, text = message.dump()] { answer->set_value(answerMessage(bindings, text)); }))
        throw std::runtime_error(operation + ": the worker pool refused the call");
    if (reply.wait_for(kReplyWait) != std::future_status::ready)
        throw std::runtime_error(operation + ": no reply within " + std::to_string(kReplyWait.count()) + " s");
    const std::optional<std::string> script = reply.get();
    if (!script) throw std::runtime_error(operation + ": the call was dropped without a reply");

    const nlohmann::json settled = settledObject(*script);
    if (settled.value("id", "") != id) throw std::runtime_error(operation + ": the reply settles another call");
    // Counted once the id has matched; a failure raises both counts, so answered minus failed
    // gives the successes.
    CallCounts& counts = tally_[operation];
    ++counts.answered;
    if (settled.contains("error")) {
        ++counts.failed;
        return {nullptr, {}, false, settled.at("error").get<std::string>()};
    }
    // No tag comes back, so the caller keeps the one it named.
    if (settled.value("unchanged", false)) return {nullptr, {}, true, std::nullopt};
    return {settled.at("result"), settled.value("tag", ""), false, std::nullopt};
}

}  // namespace velmarin::tsan
