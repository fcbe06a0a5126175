#pragma once
// A tag that names a text by its content: 16 hex digits of a 64-bit hash
// (XXH64, seed 0). Equal texts always get equal tags; different texts get
// different tags but for chance collisions, one in 2^64 for a given pair.
// A listing of a hundred megabytes is tagged in a few milliseconds.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmarin {

std::uint64_t contentHash(std::string_view text);
std::string contentTag(std::string_view text);

}  // namespace velmarin
