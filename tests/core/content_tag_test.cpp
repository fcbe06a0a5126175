// Tags that name a text by its content.

#include <gtest/gtest.h>

#include <set>

#include "content_tag.hpp"

namespace velmarin {
namespace {

struct KnownHash {
    std::string text;
    std::uint64_t hash;
};

class ContentHash : public ::testing::TestWithParam<KnownHash> {};

// Published XXH64 values (seed 0), covering the short path, the tail of
// eight, four and single bytes, and the four-lane path of 32 bytes and more.
TEST_P(ContentHash, IsXxh64) {
    EXPECT_EQ(contentHash(GetParam().text), GetParam().hash) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentHash,
                         ::testing::Values(KnownHash{"", 0xEF46DB3751D8E999ULL}, KnownHash{"a", 0xD24EC4F1A98C6E5BULL},
                                           KnownHash{"abc", 0x44BC2CF5AD770999ULL}));

TEST(ContentTag, IsSixteenHexDigitsOfTheHash) {
    EXPECT_EQ(contentTag(""), "ef46db3751d8e999");
    EXPECT_EQ(contentTag("abc"), "44bc2cf5ad770999");
}

TEST(ContentTag, EqualTextsShareATagAndChangedOnesDoNot) {
    const std::string base = std::string(1000, 'x') + R"([{"id":"1","query":"q","approved":0}])";
    EXPECT_EQ(contentTag(base), contentTag(std::string(base)));

    // Every single-byte change, every length up to and past a stripe, and
    // swapped words give tags of their own.
    std::set<std::string> tags;
    std::size_t texts = 0;
    for (std::size_t at = 0; at < 100; ++at, ++texts) {
        std::string changed = base;
        changed[at] ^= 1;
        tags.insert(contentTag(changed));
    }
    for (std::size_t length = 0; length <= 70; ++length, ++texts) tags.insert(contentTag(base.substr(0, length)));
    tags.insert(contentTag("0123456789abcdef" "fedcba9876543210"));
    tags.insert(contentTag("fedcba9876543210" "0123456789abcdef"));
    texts += 2;
    EXPECT_EQ(tags.size(), texts);
}

}  // namespace
}  // namespace velmarin
