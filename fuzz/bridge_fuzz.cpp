// The bridge's handling of one message from the page: parsing, running an
// operation through a real bindings table, and the reply script. The input
// is the message text as the page would post it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "json/json_string.hpp"
#include "json/json_text.hpp"
#include "log/log.hpp"
#include "shell/bridge.hpp"

namespace {

using velmarin::fuzz::require;

// Operations of each parameter and result kind the page's operations use.
// Texts from the message flow back into the results and failure texts, so
// the reply's escaping meets whatever the input holds.
velmarin::shell::Bindings makeBindings() {
    velmarin::shell::Bindings bindings;
    bindings.add("main.App.HasDefaultDB", [] { return true; });
    bindings.add("main.App.SetApproval", [](const std::string&, std::int64_t) {});
    // A one-row listing of the text, tagged by its length, so a message's
    // "known" tag sometimes names it.
    bindings.add("main.App.GetPendingQueries", [](const std::string& text, std::int64_t approved) {
        std::string json = R"([{"id":)";
        velmarin::json::appendJsonString(json, text);
        json += R"(,"query":)";
        velmarin::json::appendJsonString(json, text);
        json += R"(,"approved":)" + std::to_string(approved) + "}]";
        return velmarin::json::JsonText{std::make_shared<const std::string>(std::move(json)),
                                        "t" + std::to_string(text.size())};
    });
    bindings.add("main.App.Fails", [](const std::string& reason) -> bool { throw std::runtime_error(reason); });
    return bindings;
}

constexpr std::string_view kReplyHead = "window.__velmarinBridge.settle(";
constexpr std::string_view kReplyTail = ");";

void checkReply(const velmarin::shell::Call& call, const std::string& script) {
    require(script.starts_with(kReplyHead) && script.ends_with(kReplyTail), "the reply calls the bridge's settle");
    require(velmarin::fuzz::safeInsideScript(script), "the reply script holds no </, U+2028 or U+2029");

    std::string_view argument(script);
    argument.remove_prefix(kReplyHead.size());
    argument.remove_suffix(kReplyTail.size());
    nlohmann::json reply = nlohmann::json::parse(argument, nullptr, /*allow_exceptions=*/false);
    require(reply.is_object(), "the reply's argument is one JSON object");
    require(reply.value("id", std::string()) == call.id, "the reply carries the call's id");
    int outcomes = reply.contains("result") + reply.contains("error") + reply.contains("unchanged");
    require(outcomes == 1, "the reply has exactly one of result, error and unchanged");
    if (reply.contains("error")) require(reply["error"].is_string(), "an error is a text");
    if (reply.contains("unchanged"))
        require(reply["unchanged"] == true && !call.known.empty(), "only a call that names a known tag is unchanged");
    if (reply.contains("tag"))
        require(reply["tag"].is_string() && reply.contains("result"), "a tag goes with a result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const velmarin::shell::Bindings bindings = makeBindings();
    // Malformed messages are logged; the lines would drown the fuzzer's own.
    [[maybe_unused]] static const bool quiet = (velmarin::log::setSink([](std::string_view) {}), true);
    std::string_view message(reinterpret_cast<const char*>(data), size);

    std::optional<velmarin::shell::Call> call;
    std::string malformedId;
    try {
        call = velmarin::shell::parseCall(message);
    } catch (const velmarin::shell::MalformedCall& malformed) {
        malformedId = malformed.id();
    }
    std::optional<std::string> script = velmarin::shell::answerMessage(bindings, message);
    require(script.has_value() == (call.has_value() || !malformedId.empty()),
            "a message is answered exactly when it carries a usable id");
    if (call) {
        require(call->args.is_array() && !call->id.empty() && call->id.size() <= velmarin::shell::kMaxCallIdBytes,
                "a parsed call has an argument array and a usable id");
        checkReply(*call, *script);
    } else if (script) {
        require(malformedId.size() <= velmarin::shell::kMaxCallIdBytes, "a malformed call's id is a usable one");
        checkReply(velmarin::shell::Call{"", nlohmann::json::array(), malformedId, ""}, *script);
        require(script->find(R"(,"error":)") != std::string::npos, "a malformed call is rejected");
    }
    return 0;
}
