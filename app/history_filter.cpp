#include "app/history_filter.hpp"

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace velmarin {
namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw std::invalid_argument("the history filter " + what);
}

// Member name of filter when present and not null.
const nlohmann::json* memberOf(const nlohmann::json& filter, const char* name) {
    const auto found = filter.find(name);
    return found == filter.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::int64_t> timeOf(const nlohmann::json& filter, const char* name) {
    const nlohmann::json* member = memberOf(filter, name);
    if (member == nullptr) return std::nullopt;
    // A whole number of milliseconds; a fraction or a number beyond 64 bits
    // names no instant the log holds.
    const bool whole =
        member->is_number_integer() && !(member->is_number_unsigned() && member->get<std::uint64_t>() > INT64_MAX);
    if (!whole) refuse(std::string("has a ") + name + " that is not a whole number of milliseconds: " + member->dump());
    return member->get<std::int64_t>();
}

}  // namespace

HistoryFilter historyFilterOf(const std::string& filterJson) {
    const nlohmann::json filter = nlohmann::json::parse(filterJson, nullptr, false);
    if (filter.is_discarded()) refuse("is not JSON text: " + filterJson);
    if (!filter.is_object()) refuse("is not a JSON object: " + filterJson);

    HistoryFilter result;
    if (const nlohmann::json* action = memberOf(filter, "action")) {
        std::optional<decisions::Action> known;
        if (action->is_string()) known = decisions::actionOfWord(action->get<std::string>());
        if (!known)
            refuse("names no action: " + action->dump() +
                   "; the actions are approve, reject, approve-all, approve-all-but-high and undo");
        result.entries.action = known;
    }
    result.entries.fromMs = timeOf(filter, "fromMs");
    result.entries.untilMs = timeOf(filter, "untilMs");
    if (const nlohmann::json* text = memberOf(filter, "text")) {
        if (!text->is_string()) refuse("has a text that is not a string");
        // An empty text is contained in every entry: no condition.
        if (!text->get_ref<const std::string&>().empty()) result.entries.text = text->get<std::string>();
    }
    if (const nlohmann::json* only = memberOf(filter, "onlyThisFile")) {
        if (!only->is_boolean()) refuse("has an onlyThisFile that is not true or false");
        result.onlyThisFile = only->get<bool>();
    }
    return result;
}

}  // namespace velmarin
