#include "shell/bindings.hpp"

#include <limits>

namespace velmarin::shell {

namespace detail {

namespace {

// nlohmann's exception texts start with an id such as
// "[json.exception.type_error.302] "; the description is what follows.
std::string descriptionOf(const nlohmann::json::exception& e) {
    std::string_view text = e.what();
    if (text.starts_with('[')) {
        std::size_t close = text.find("] ");
        if (close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    return std::string(text);
}

[[noreturn]] void mismatch(std::string_view expected, const nlohmann::json& value) {
    std::string actual = value.type_name();
    if (value.is_number()) actual += " " + value.dump();
    throw ArgumentMismatch(argumentMismatch("type must be " + std::string(expected) + ", but is " + actual));
}

}  // namespace

std::string decodeString(const nlohmann::json& value) {
    try {
        return value.get<std::string>();
    } catch (const nlohmann::json::type_error& e) {
        throw ArgumentMismatch(argumentMismatch(descriptionOf(e)));
    }
}

// nlohmann would convert a fraction or a boolean to an integer silently, so
// integers are checked here: only an integer token ("1", "-3") is taken;
// "1.0", "1e2" and "1.5" are numbers with a fraction or exponent.
std::int64_t decodeInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw ArgumentMismatch(
                argumentMismatch("number " + value.dump() + " does not fit a 64-bit signed integer"));
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    mismatch("integer", value);
}

std::string countMismatch(std::size_t received, std::string_view fullName, std::size_t expected) {
    return "error parsing arguments: received " + std::to_string(received) + " arguments to method '" +
           std::string(fullName) + "', expected " + std::to_string(expected);
}

std::string argumentMismatch(std::string_view description) {
    return "error parsing arguments: " + std::string(description);
}

std::string notAnArray(const nlohmann::json& args) {
    return argumentMismatch("type must be array, but is " + std::string(args.type_name()));
}

// "true", "false" and "null" are shared by every call that answers them.
CallResult booleanResult(bool value) {
    static const auto kTrue = std::make_shared<const std::string>("true");
    static const auto kFalse = std::make_shared<const std::string>("false");
    return {true, value ? kTrue : kFalse, {}, {}};
}

CallResult nullResult() {
    static const auto kNull = std::make_shared<const std::string>("null");
    return {true, kNull, {}, {}};
}

}  // namespace detail

const std::string& CallResult::json() const {
    static const std::string kNone;
    return result ? *result : kNone;
}

CallResult CallResult::success(std::string json) {
    return {true, std::make_shared<const std::string>(std::move(json)), {}, {}};
}

CallResult CallResult::success(json::JsonText json) {
    // A text that is not there would make a reply that is not JSON.
    if (!json.text) return failure("the operation gave no result text");
    return {true, std::move(json.text), std::move(json.tag), {}};
}

CallResult CallResult::failure(std::string error) {
    return {false, nullptr, {}, std::move(error)};
}

std::vector<std::string> Bindings::names() const {
    std::vector<std::string> result;
    result.reserve(operations_.size());
    for (const auto& [name, operation] : operations_) result.push_back(name);
    return result;
}

CallResult Bindings::call(std::string_view fullName, const nlohmann::json& args) const {
    auto found = operations_.find(fullName);
    if (found == operations_.end())
        return CallResult::failure("no operation named '" + std::string(fullName) + "' is bound");
    try {
        return found->second(args);
    } catch (const std::exception& e) {
        return CallResult::failure(e.what());
    } catch (...) {
        return CallResult::failure("the operation failed");
    }
}

}  // namespace velmarin::shell
