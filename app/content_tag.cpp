#include "app/content_tag.hpp"

#include <bit>
#include <cstring>

namespace velmarin {
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t read64(const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

std::uint32_t read32(const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}

std::uint64_t round(std::uint64_t accumulator, std::uint64_t input) {
    accumulator += input * kPrime2;
    return std::rotl(accumulator, 31) * kPrime1;
}

std::uint64_t mergeRound(std::uint64_t accumulator, std::uint64_t lane) {
    accumulator ^= round(0, lane);
    return accumulator * kPrime1 + kPrime4;
}

}  // namespace

ContentHasher::ContentHasher() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

std::size_t ContentHasher::consumeStripes(std::string_view text) {
    // Four independent lanes over 32-byte stripes keep the multipliers busy.
    const char* at = text.data();
    const char* end = at + text.size() / 32 * 32;
    for (; at != end; at += 32)
        for (int lane = 0; lane < 4; ++lane) lanes_[lane] = round(lanes_[lane], read64(at + 8 * lane));
    std::size_t taken = static_cast<std::size_t>(end - text.data());
    length_ += taken;
    return taken;
}

std::uint64_t ContentHasher::finish(std::string_view rest) {
    rest.remove_prefix(consumeStripes(rest));
    const char* at = rest.data();
    const char* end = at + rest.size();
    std::uint64_t length = length_ + rest.size();
    std::uint64_t hash;
    if (length >= 32) {
        hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
        for (std::uint64_t lane : lanes_) hash = mergeRound(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += length;

    for (; at + 8 <= end; at += 8) hash = std::rotl(hash ^ round(0, read64(at)), 27) * kPrime1 + kPrime4;
    if (at + 4 <= end) {
        hash = std::rotl(hash ^ (read32(at) * kPrime1), 23) * kPrime2 + kPrime3;
        at += 4;
    }
    for (; at < end; ++at) hash = std::rotl(hash ^ (static_cast<unsigned char>(*at) * kPrime5), 11) * kPrime1;

    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

std::uint64_t contentHash(std::string_view text) {
    return ContentHasher().finish(text);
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
