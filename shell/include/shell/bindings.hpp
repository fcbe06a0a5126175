#pragma once
// The operations the page may call, registered once by full name
// ("main.App.SetApproval") with typed parameters. Argument decoding and its
// rejection texts are written here once for every operation.
//
// How failures travel, in the whole program: a function that fails throws
// an exception derived from std::runtime_error whose what() is the
// failure's text (sqlite::Error, StartFailure, the application's own), and
// callers in between let it pass unless they have something to add: a log
// line, or a different answer (a listing that skips a row it cannot read).
// No function answers its failure in a {ok, error} record, an optional text
// or a bool with a dialog; std::optional stays for "nothing there" (a
// cancelled dialog, a missing file), which is not a failure. The exceptions
// stop at two places only:
//  - here, at the bridge: Bindings::call turns anything a page call throws
//    into the page's rejection, with what() as its text. CallResult is not a
//    way of failing but the reply the bridge sends (shell/bridge.hpp), a
//    result or a rejection, so it keeps both;
//  - in main (desktop/exit_status.hpp): a StartFailure (shell/start_failure.hpp)
//    becomes its line on standard error and the process's exit status; any
//    other failure that gets there, one log line and a failure status.
//    Nothing else ends the process: the shell returns its status to main.
// Work on the page calls' worker threads answers its own failures as the
// call's rejection (shell/page_calls.hpp); the pool logs whatever else a
// task throws.
// Where a failure arises inside a GTK signal handler or main-loop callback,
// it must not unwind through the toolkit's C frames: it is logged there, or
// kept and thrown again once the loop has returned (shell/gtk).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_text.hpp"

namespace velmarin::shell {

// The outcome of one call: the result as JSON text when ok, the failure text
// otherwise. The text is shared, not copied: a listing's text can be a
// hundred megabytes and is held by the operation's own cache as well. `tag`,
// when the operation gave one, names the text's content (equal tags, equal
// texts), so a page that holds it already need not be sent it again.
struct CallResult {
    bool ok = false;
    std::shared_ptr<const std::string> result;  // one complete JSON value when ok
    std::string tag;                            // empty: the result has no tag
    std::string error;

    // The result's JSON text; empty on failure.
    const std::string& json() const;

    static CallResult success(std::string json);
    static CallResult success(json::JsonText json);
    static CallResult failure(std::string error);
};

namespace detail {

// Thrown when the arguments do not fit the operation; what() is the
// rejection's whole text ("error parsing arguments: ...").
class ArgumentMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decoders for the parameter types the page's operations take. A JSON null
// is a mismatch for every type, like any other wrong type.
std::string decodeString(const nlohmann::json& value);
std::int64_t decodeInteger(const nlohmann::json& value);  // integer tokens only: 1.0 and 1.5 are rejected

template <class T>
T decodeArgument(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return decodeInteger(value);
    } else {
        static_assert(sizeof(T) == 0, "unsupported parameter type for a bound operation");
    }
}

CallResult booleanResult(bool value);
CallResult nullResult();

template <class R>
CallResult encodeResult(R&& result) {
    using Result = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<Result, bool>) {
        return booleanResult(result);
    } else if constexpr (std::is_same_v<Result, json::JsonText>) {
        return CallResult::success(std::forward<R>(result));
    } else {
        static_assert(sizeof(R) == 0, "a bound operation's result must be void, bool or JsonText");
    }
}

// The parameter list and result of a callable: function pointers and
// lambdas. Calls may run concurrently, so a callable is always invoked const.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Parameters = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};

std::string countMismatch(std::size_t received, std::string_view fullName, std::size_t expected);
std::string argumentMismatch(std::string_view description);
std::string notAnArray(const nlohmann::json& args);

// Decodes `args` into Parameters (left to right, the first mismatch wins),
// runs `fn` and encodes its result. Throws ArgumentMismatch, and whatever
// the operation throws.
template <class F>
CallResult invoke(const F& fn, std::string_view fullName, const nlohmann::json& args) {
    using Parameters = typename Signature<std::remove_cvref_t<F>>::Parameters;
    using Result = typename Signature<std::remove_cvref_t<F>>::Result;
    constexpr std::size_t expected = std::tuple_size_v<Parameters>;
    if (!args.is_array()) throw ArgumentMismatch(notAnArray(args));
    if (args.size() != expected) throw ArgumentMismatch(countMismatch(args.size(), fullName, expected));

    Parameters decoded = [&]<std::size_t... I>(std::index_sequence<I...>) {
        // Braced initialisation evaluates the decoders in order.
        return Parameters{decodeArgument<std::tuple_element_t<I, Parameters>>(args[I])...};
    }
    (std::make_index_sequence<expected>{});
    if constexpr (std::is_void_v<Result>) {
        std::apply(fn, std::move(decoded));
        return nullResult();
    } else {
        return encodeResult(std::apply(fn, std::move(decoded)));
    }
}

}  // namespace detail

class Bindings {
public:
    // Registers `fn` under `fullName`, replacing an earlier registration of
    // that name. Its parameters may be std::string or std::int64_t (by value
    // or const reference); its result
    // void (JSON null), bool or JsonText (handed on whole, with its tag).
    template <class F>
    void add(std::string fullName, F fn) {
        std::string name = fullName;
        operations_[std::move(fullName)] = [fn = std::move(fn), name = std::move(name)](const nlohmann::json& args) {
            return detail::invoke(fn, name, args);
        };
    }

    // Registers a method of `object`, which must outlive the bindings.
    template <class Object, class R, class... A>
    void add(std::string fullName, Object& object, R (Object::*method)(A...)) {
        add(std::move(fullName), [&object, method](A... a) -> R { return (object.*method)(std::forward<A>(a)...); });
    }

    // Every registered full name, sorted.
    std::vector<std::string> names() const;

    // Runs the operation with the JSON array `args`. Unknown names, argument
    // errors and operation failures come back as failures with their texts:
    // the one place where a page call's exception stops. Safe to call from
    // several threads at once once registration is done.
    CallResult call(std::string_view fullName, const nlohmann::json& args) const;

private:
    std::map<std::string, std::function<CallResult(const nlohmann::json&)>, std::less<>> operations_;
};

}  // namespace velmarin::shell
