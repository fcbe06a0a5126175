#include "shell/bridge.hpp"

#include "json/ascii_json.hpp"
#include "json/json_string.hpp"

namespace velmarin::shell {

namespace {

// A string member that is absent gives "", one of another type or longer
// than `limit` gives nullopt.
std::optional<std::string> optionalText(const nlohmann::json& message, const char* key, std::size_t limit) {
    auto found = message.find(key);
    if (found == message.end()) return std::string();
    if (!found->is_string() || found->get_ref<const std::string&>().size() > limit) return std::nullopt;
    return found->get<std::string>();
}

// `text` as a JSON string in the reply script: the one escaping rule for
// texts placed into scripts, then ASCII only like the rest of the script.
void appendText(std::string& script, std::string_view text) {
    std::string literal;
    json::appendJsonString(literal, text);
    json::appendAsciiJson(script, literal);
}

}  // namespace

std::optional<Call> parseCall(std::string_view messageJson) {
    if (messageJson.size() > kMaxMessageBytes) return std::nullopt;
    nlohmann::json message = nlohmann::json::parse(messageJson, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return std::nullopt;  // a parse error gives a discarded value, not an object

    auto name = message.find("name");
    auto args = message.find("args");
    if (name == message.end() || !name->is_string()) return std::nullopt;
    if (args == message.end() || !args->is_array()) return std::nullopt;
    std::optional<std::string> id = optionalText(message, "id", kMaxCallIdBytes);
    std::optional<std::string> known = optionalText(message, "known", kMaxTagBytes);
    if (!id || id->empty() || !known) return std::nullopt;

    return Call{name->get<std::string>(), std::move(*args), std::move(*id), std::move(*known)};
}

std::string replyScript(const std::string& id, const CallResult& result, std::string_view known) {
    constexpr std::string_view head = "window.__velmarinBridge.settle({\"id\":";
    constexpr std::string_view tail = "});";
    const bool unchanged = result.ok && !known.empty() && result.tag == known;
    const bool withResult = result.ok && !unchanged;

    // Built in one buffer: a listing's result can be a hundred megabytes.
    std::string script;
    script.reserve(head.size() + id.size() + 64 + result.tag.size() + result.error.size() +
                   (withResult ? result.json().size() : 0) + tail.size());
    script.append(head);
    appendText(script, id);
    if (unchanged) {
        script.append(",\"unchanged\":true");
    } else if (withResult) {
        // The result is one complete JSON value made by the operations' own
        // encoders, under the same escaping rule, so it is not parsed again:
        // only its characters outside ASCII are written as escapes.
        script.append(",\"result\":");
        json::appendAsciiJson(script, result.json());
        if (!result.tag.empty()) {
            script.append(",\"tag\":");
            appendText(script, result.tag);
        }
    } else {
        script.append(",\"error\":");
        appendText(script, result.error);
    }
    script.append(tail);
    return script;
}

std::optional<std::string> answerMessage(const Bindings& bindings, std::string_view messageJson) {
    std::optional<Call> call = parseCall(messageJson);
    if (!call) return std::nullopt;
    return replyScript(call->id, bindings.call(call->name, call->args), call->known);
}

}  // namespace velmarin::shell
