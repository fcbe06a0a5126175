#include "review/rows/listed_text.hpp"

#include <xxhash.h>

namespace velmarin {

ListedText listedTextOf(std::string_view text, std::uint64_t seed) {
    return {XXH3_64bits_withSeed(text.data(), text.size(), seed), static_cast<std::uint32_t>(text.size())};
}

}  // namespace velmarin
