#include "review/rows/content_tag.hpp"

#include <new>

#include <xxhash.h>

namespace velmarin {

void ContentHasher::FreeState::operator()(XXH3_state_s* state) const noexcept {
    XXH3_freeState(state);
}

ContentHasher::ContentHasher() : state_(XXH3_createState()) {
    if (!state_) throw std::bad_alloc();
    XXH3_64bits_reset(state_.get());
}

void ContentHasher::add(std::string_view part) {
    XXH3_64bits_update(state_.get(), part.data(), part.size());
}

std::uint64_t ContentHasher::finish() {
    return XXH3_64bits_digest(state_.get());
}

std::uint64_t contentHash(std::string_view text) {
    return XXH3_64bits(text.data(), text.size());
}

std::string tagOfHash(std::uint64_t hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int digit = 15; digit >= 0; --digit, hash >>= 4) tag[static_cast<std::size_t>(digit)] = kHex[hash & 0xF];
    return tag;
}

std::string contentTag(std::string_view text) {
    return tagOfHash(contentHash(text));
}

}  // namespace velmarin
