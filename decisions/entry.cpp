#include "decisions/entry.hpp"

#include <array>
#include <utility>

#include <glib.h>

namespace velmarin::decisions {
namespace {

constexpr std::array<std::pair<Action, std::string_view>, 4> kActionWords{{
    {Action::Approve, "approve"},
    {Action::Reject, "reject"},
    {Action::ApproveAll, "approve-all"},
    {Action::ApproveAllButHigh, "approve-all-but-high"},
}};

constexpr std::array<std::pair<IdClass, std::string_view>, 4> kIdClassWords{{
    {IdClass::Integer, "integer"},
    {IdClass::Real, "real"},
    {IdClass::Text, "text"},
    {IdClass::Blob, "blob"},
}};

template <typename Value, std::size_t N>
std::string_view wordOf(const std::array<std::pair<Value, std::string_view>, N>& words, Value value) {
    for (const auto& [known, word] : words)
        if (known == value) return word;
    return {};
}

template <typename Value, std::size_t N>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, N>& words, std::string_view word) {
    for (const auto& [value, known] : words)
        if (known == word) return value;
    return std::nullopt;
}

}  // namespace

std::string_view actionWord(Action action) {
    return wordOf(kActionWords, action);
}

std::optional<Action> actionOfWord(std::string_view word) {
    return valueOf(kActionWords, word);
}

std::string_view idClassWord(IdClass idClass) {
    return wordOf(kIdClassWords, idClass);
}

std::optional<IdClass> idClassOfWord(std::string_view word) {
    return valueOf(kIdClassWords, word);
}

Reviewer currentReviewer() {
    return {g_get_user_name(), g_get_host_name()};
}

std::string newBatchId() {
    gchar* id = g_uuid_string_random();
    std::string text(id);
    g_free(id);
    return text;
}

}  // namespace velmarin::decisions
