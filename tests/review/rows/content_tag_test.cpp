// Tags that name a text by its content.

#include <gtest/gtest.h>

#include <set>

#include "review/listing/row_json.hpp"
#include "review/rows/content_tag.hpp"
#include "sqlite/database.hpp"

namespace velmarin {
namespace {

// A text's hash depends on its bytes alone, not on where they lie in memory:
// the same bytes at every alignment, in a string of their own or inside a
// longer one, hash alike.
TEST(ContentHash, DependsOnTheBytesAloneNotWhereTheyLie) {
    const std::string text = R"([{"id":"1","query":"SELECT * FROM t WHERE a = 1","approved":0}])";
    const std::uint64_t hash = contentHash(text);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        const std::string padded = std::string(offset, '#') + text + "#";
        EXPECT_EQ(contentHash(std::string_view(padded).substr(offset, text.size())), hash) << offset;
    }
    EXPECT_NE(contentHash(text.substr(0, text.size() - 1)), hash);
}

TEST(ContentTag, IsSixteenLowerCaseHexDigitsOfTheHash) {
    EXPECT_EQ(tagOfHash(0), "0000000000000000");
    EXPECT_EQ(tagOfHash(0xEF46DB3751D8E999ULL), "ef46db3751d8e999");
    EXPECT_EQ(tagOfHash(~0ULL), "ffffffffffffffff");
    for (const char* text : {"", "abc", "[]"}) EXPECT_EQ(contentTag(text), tagOfHash(contentHash(text))) << text;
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
    tags.insert(
        contentTag("0123456789abcdef"
                   "fedcba9876543210"));
    tags.insert(
        contentTag("fedcba9876543210"
                   "0123456789abcdef"));
    texts += 2;
    EXPECT_EQ(tags.size(), texts);
}

// A text hashed in parts has the hash of the whole: with and without
// parts, and parts of lengths that do and do not divide the text's.
TEST(ContentHasher, HashesATextInPartsAsAWhole) {
    std::string text;
    for (int i = 0; text.size() < 300; ++i) text += std::to_string(i * 7919) + ",";
    for (std::size_t length : {0, 31, 32, 33, 64, 95, 100, 257, 300}) {
        std::string_view whole = std::string_view(text).substr(0, length);
        for (std::size_t part : {1, 32, 40, 96, 1000}) {
            ContentHasher hasher;
            for (std::size_t taken = 0; taken < whole.size(); taken += part) hasher.add(whole.substr(taken, part));
            EXPECT_EQ(hasher.finish(), contentHash(whole)) << length << " bytes in parts of " << part;
        }
    }
}

}  // namespace
}  // namespace velmarin
