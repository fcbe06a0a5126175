#pragma once
// The message protocol between the page and the process.
//
// A call from the page is one JSON text posted to the "velmarin" script
// message handler:
//     {"name": "main.App.SetApproval", "args": ["7", 1], "id": "<token>:<n>"}
// with, when the page already holds a tagged result of the same call (same
// name, same arguments), the tag of that result:
//     {"name": "main.App.GetPendingQueries", "args": [], "id": "<token>:<n>", "known": "<tag>"}
// The reply is a script evaluated in the page that hands one JSON object to
// the bridge's entry point, one of:
//     window.__velmarinBridge.settle({"id": "<token>:<n>", "result": <JSON>});
//     window.__velmarinBridge.settle({"id": "<token>:<n>", "result": <JSON>, "tag": "<tag>"});
//     window.__velmarinBridge.settle({"id": "<token>:<n>", "unchanged": true});
//     window.__velmarinBridge.settle({"id": "<token>:<n>", "error": "<text>"});
// "unchanged" answers a call whose result carries exactly the tag the call
// named as known: the page settles it with the value it holds for that tag.
// The reply script is ASCII only (see json/ascii_json.hpp).
//
// The process may also tell the page of something on its own, with no call
// to answer: a script that hands the bridge one event, named and with a
// JSON detail, which the page's listeners of that name receive:
//     window.__velmarinBridge.event({"event": "<name>", "detail": <JSON>});
//
// Every call is answered: a message that is not a well-formed call but
// carries a usable id is rejected with what is wrong with it. Only a message
// without one cannot be answered, as there is no promise to name; it is
// logged and dropped.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/bindings.hpp"

namespace velmarin::shell {

// Messages longer than this are not read, so they cannot be answered: far
// beyond any call the page makes, which carries a few texts and numbers.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024 * 1024;
// Ids longer than this are not ours, and such a message cannot be answered;
// a longer known tag gets its call rejected.
inline constexpr std::size_t kMaxCallIdBytes = 256;
inline constexpr std::size_t kMaxTagBytes = 256;

struct Call {
    std::string name;
    nlohmann::json args;  // always an array
    std::string id;       // non-empty
    std::string known;    // the tag of the result the page holds; empty: none
};

// A message that is not a well-formed call; what() says what is wrong with
// it.
class MalformedCall : public std::runtime_error {
public:
    MalformedCall(const std::string& reason, std::string id) : std::runtime_error(reason), id_(std::move(id)) {}

    // The message's id when it carries a usable one (a non-empty string of
    // at most kMaxCallIdBytes), whose promise the rejection settles; empty
    // when it does not.
    const std::string& id() const noexcept { return id_; }

private:
    std::string id_;
};

// The call a message carries. Throws MalformedCall for anything else:
// oversized, not JSON, not an object, "id" not a non-empty string of at most
// kMaxCallIdBytes, "name" not a string, "args" not an array, "known" present
// but not a string of at most kMaxTagBytes. Unknown members are ignored.
Call parseCall(std::string_view messageJson);

// The script that settles the page's promise for `id` with `result`:
// "unchanged" when the result's tag is the non-empty `known`, else the result
// (with its tag, if any) or the failure text. Texts are written with the one
// escaping rule for JSON placed into scripts; the result's own text is
// embedded as it is, but for its characters outside ASCII, which are written
// as \u escapes like every other such character of the script.
std::string replyScript(const std::string& id, const CallResult& result, std::string_view known = {});

// The script that hands the page `event` with `detailJson`, one complete
// JSON value, embedded as it is but for its characters outside ASCII, which
// are written as \u escapes; the name is written as a JSON text.
std::string eventScript(std::string_view event, std::string_view detailJson);

// The whole exchange for one message whose sender has been checked: parse,
// run the operation (an unknown name is answered with a failure), build the
// reply script. A malformed message is logged, and rejected when it carries
// a usable id; nullopt when it does not, as nothing can be answered. A
// failure while answering, after the call was read, becomes its rejection.
// Blocks for as long as the operation runs, so callers run it on a thread
// of its own.
std::optional<std::string> answerMessage(const Bindings& bindings, std::string_view messageJson);

// The answer to a message whose call will not run, for the reason
// `refusal` gives: the call's rejection with that text, with a log line.
// nullopt, logged, for a message without a usable id.
std::optional<std::string> refusalReply(std::string_view messageJson, const std::string& refusal);

}  // namespace velmarin::shell
