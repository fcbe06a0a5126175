#include "app/content_tag.hpp"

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

std::size_t ContentHasher::consumeStripes(std::string_view text) {
    const std::size_t taken = text.size() / 32 * 32;
    XXH3_64bits_update(state_.get(), text.data(), taken);
    return taken;
}

std::uint64_t ContentHasher::finish(std::string_view rest) {
    XXH3_64bits_update(state_.get(), rest.data(), rest.size());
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
