#include "shell/bridge.hpp"

#include "json/ascii_json.hpp"
#include "json/json_string.hpp"
#include "log/log.hpp"

namespace velmarin::shell {

namespace {

// `text` as a JSON string in the reply script: the one escaping rule for
// texts placed into scripts, then ASCII only like the rest of the script.
void appendText(std::string& script, std::string_view text) {
    std::string literal;
    json::appendJsonString(literal, text);
    json::appendAsciiJson(script, literal);
}

// An id from the page as a log line shows it: quoted, on one line.
std::string loggedId(std::string_view id) {
    std::string text;
    json::appendJsonString(text, id);
    return text;
}

// The message's id, when it has a usable one; empty otherwise.
std::string usableId(const nlohmann::json& message) {
    auto id = message.find("id");
    if (id == message.end() || !id->is_string()) return {};
    const auto& text = id->get_ref<const std::string&>();
    return text.size() <= kMaxCallIdBytes ? text : std::string();
}

// The rejection of a malformed message that carries a usable id; nullopt
// for one that does not. Either is logged.
std::optional<std::string> rejectMalformed(const MalformedCall& malformed) {
    if (malformed.id().empty()) {
        log::print(std::string("Dropped a page message that cannot be answered: ") + malformed.what());
        return std::nullopt;
    }
    log::print("Rejected a malformed page call (id " + loggedId(malformed.id()) + "): " + malformed.what());
    return replyScript(malformed.id(), CallResult::failure(malformed.what()));
}

}  // namespace

Call parseCall(std::string_view messageJson) {
    if (messageJson.size() > kMaxMessageBytes)
        throw MalformedCall("the message is longer than " + std::to_string(kMaxMessageBytes) + " bytes", {});
    nlohmann::json message = nlohmann::json::parse(messageJson, nullptr, /*allow_exceptions=*/false);
    if (message.is_discarded()) throw MalformedCall("the message is not JSON", {});
    if (!message.is_object()) throw MalformedCall("the message is not a JSON object", {});

    std::string id = usableId(message);
    if (id.empty())
        throw MalformedCall(
            "the message has no \"id\" that is a text of 1 to " + std::to_string(kMaxCallIdBytes) + " bytes", {});
    auto name = message.find("name");
    if (name == message.end() || !name->is_string()) throw MalformedCall("\"name\" is not a text", id);
    auto args = message.find("args");
    if (args == message.end() || !args->is_array()) throw MalformedCall("\"args\" is not an array", id);
    std::string known;
    if (auto found = message.find("known"); found != message.end()) {
        if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxTagBytes)
            throw MalformedCall("\"known\" is not a text of at most " + std::to_string(kMaxTagBytes) + " bytes", id);
        known = found->get<std::string>();
    }
    return Call{name->get<std::string>(), std::move(*args), std::move(id), std::move(known)};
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

std::string eventScript(std::string_view event, std::string_view detailJson) {
    std::string script = "window.__velmarinBridge.event({\"event\":";
    script.reserve(script.size() + event.size() + detailJson.size() + 32);
    appendText(script, event);
    script.append(",\"detail\":");
    json::appendAsciiJson(script, detailJson);
    script.append("});");
    return script;
}

// Only parseCall throws MalformedCall: the operation's own failures become
// its result in Bindings::call.
std::optional<std::string> answerMessage(const Bindings& bindings, std::string_view messageJson) {
    try {
        const Call call = parseCall(messageJson);
        return replyScript(call.id, bindings.call(call.name, call.args), call.known);
    } catch (const MalformedCall& malformed) {
        return rejectMalformed(malformed);
    }
}

std::optional<std::string> refusalReply(std::string_view messageJson, const std::string& refusal) {
    try {
        const Call call = parseCall(messageJson);
        log::print("Rejected the page call " + loggedId(call.id) + ": " + refusal);
        return replyScript(call.id, CallResult::failure(refusal));
    } catch (const MalformedCall& malformed) {
        return rejectMalformed(malformed);
    }
}

}  // namespace velmarin::shell
