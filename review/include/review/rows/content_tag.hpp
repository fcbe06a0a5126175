#pragma once
// A tag that names a text by its content: 16 hex digits of a 64-bit hash
// (xxHash's XXH3, seed 0). Equal texts always get equal tags; different
// texts get different tags but for chance collisions, one in 2^64 for a
// given pair. A tag names a text within one run of the program only: the
// hash may change with the library. A listing of a hundred megabytes is
// tagged in a few milliseconds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct XXH3_state_s;

namespace velmarin {

// The hash of a text taken in parts while it is being written, so that each
// part is read while it is still in the cache: add takes the parts in
// order, of any length, and finish answers contentHash of them all, one
// after the other.
class ContentHasher {
public:
    ContentHasher();

    void add(std::string_view part);
    std::uint64_t finish();

private:
    struct FreeState {
        void operator()(XXH3_state_s* state) const noexcept;
    };
    std::unique_ptr<XXH3_state_s, FreeState> state_;
};

std::uint64_t contentHash(std::string_view text);

// The tag of a text whose contentHash is hash.
std::string tagOfHash(std::uint64_t hash);

std::string contentTag(std::string_view text);

}  // namespace velmarin
