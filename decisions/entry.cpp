#include "decisions/entry.hpp"

#include <array>
#include <cstdint>
#include <random>
#include <utility>

#include <glib.h>

namespace velmarin::decisions {
namespace {

constexpr std::array<std::pair<Action, std::string_view>, 5> kActionWords{{
    {Action::Approve, "approve"},
    {Action::Reject, "reject"},
    {Action::ApproveAll, "approve-all"},
    {Action::ApproveAllButHigh, "approve-all-but-high"},
    {Action::Undo, "undo"},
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
    // Each id's bytes come from the operating system afresh. GLib's
    // g_uuid_string_random draws on a generator held in the process, which
    // a forked child copies: parent and child would then make the same ids.
    std::random_device source;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace velmarin::decisions
