#pragma once
// A tag that names a text by its content: 16 hex digits of a 64-bit hash
// (XXH64, seed 0). Equal texts always get equal tags; different texts get
// different tags but for chance collisions, one in 2^64 for a given pair.
// A listing of a hundred megabytes is tagged in a few milliseconds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmarin {

// The hash of a text taken in parts while it is being written, so that each
// part is read while it is still in the cache: consumeStripes takes whole
// 32-byte stripes from the start of what follows the parts taken so far,
// and finish the rest. The result is contentHash of the whole text.
class ContentHasher {
public:
    ContentHasher();

    // Takes the whole stripes at the start of text; answers how many bytes
    // it took (a multiple of 32).
    std::size_t consumeStripes(std::string_view text);

    // The hash of everything taken followed by rest.
    std::uint64_t finish(std::string_view rest);

private:
    std::uint64_t lanes_[4];
    std::uint64_t length_ = 0;  // bytes taken so far
};

std::uint64_t contentHash(std::string_view text);

// The tag of a text whose contentHash is hash.
std::string tagOfHash(std::uint64_t hash);

std::string contentTag(std::string_view text);

}  // namespace velmarin
