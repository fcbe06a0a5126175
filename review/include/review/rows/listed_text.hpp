#pragma once
// A query text as a listing knows it without keeping it: its 64-bit hash,
// taken with a seed of the connected file's own so that no text can be
// written to look like another, and its length.

#include <cstdint>
#include <string_view>

namespace velmarin {

struct ListedText {
    std::uint64_t hash = 0;
    std::uint32_t length = 0;
    bool operator==(const ListedText&) const = default;
};

ListedText listedTextOf(std::string_view text, std::uint64_t seed);

}  // namespace velmarin
