// The bytes an entry's hash covers. Their layout is part of every log
// already written: a change to it would make each old log fail
// verification, so it is pinned here byte for byte. Length prefixes keep
// entries apart whose texts differ only in where one field ends.

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

#include "decisions/chain.hpp"

namespace velmarin {
namespace {

using decisions::ChainedFields;

// A field as its 8-byte big-endian length and its bytes.
std::string field(const std::string& bytes) {
    std::string out(7, '\0');
    out += static_cast<char>(bytes.size());
    return out + bytes;
}

ChainedFields sample() {
    return {12, 1700000000123, "deniz", "host", "reject", "b-1", "/a.db", "blob", std::string_view("\x00\x01", 2), "d",
            "", "1.0.0"};
}

TEST(CanonicalBytes, AreEachFieldLengthPrefixedInOrder) {
    std::string bytes;
    decisions::writeCanonicalBytes(sample(), bytes);
    const std::string expected = field("12") + field("1700000000123") + field("deniz") + field("host") +
                                 field("reject") + field("b-1") + field("/a.db") + field("blob") +
                                 field(std::string("\x00\x01", 2)) + field("d") + field("") + field("1.0.0");
    EXPECT_EQ(bytes, expected);
}

TEST(CanonicalBytes, DifferWhenOnlyAFieldBoundaryMoves) {
    ChainedFields left = sample();
    ChainedFields right = sample();
    left.user = "den";
    left.host = "izhost";
    right.user = "deniz";
    right.host = "host";
    std::string leftBytes, rightBytes;
    decisions::writeCanonicalBytes(left, leftBytes);
    decisions::writeCanonicalBytes(right, rightBytes);
    EXPECT_NE(leftBytes, rightBytes);

    decisions::ChainHasher hasher;
    EXPECT_NE(hasher.entryHash(decisions::kGenesisHash, left), hasher.entryHash(decisions::kGenesisHash, right));
}

TEST(CanonicalBytes, EntryHashIsSha256OfThePreviousHashAndTheBytes) {
    std::string bytes;
    decisions::writeCanonicalBytes(sample(), bytes);
    const std::string previous(64, 'a');
    const std::string whole = previous + bytes;
    gchar* expected =
        g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(whole.data()), whole.size());
    decisions::ChainHasher hasher;
    EXPECT_EQ(hasher.entryHash(previous, sample()), expected);
    g_free(expected);
}

// A batch's bytes: ten fields, and for an undo an eleventh, the seq of the
// entry it takes back; another action's link, which it never has, is not
// written, so the batches written before undos existed keep their bytes.
TEST(CanonicalBytes, OfABatchCoverAnUndosLinkAndOnlyAnUndos) {
    const auto bytesOf = [](std::string_view action, std::int64_t undoes) {
        std::string out;
        decisions::writeBatchBytes({"b-1", 5, 5, 1700000000123, "deniz", "host", action, "/a.db", "", "1.0.0", undoes},
                                   out);
        return out;
    };
    const std::string shared =
        field("b-1") + field("5") + field("5") + field("1700000000123") + field("deniz") + field("host");
    EXPECT_EQ(bytesOf("reject", 0), shared + field("reject") + field("/a.db") + field("") + field("1.0.0"));
    EXPECT_EQ(bytesOf("reject", 4), bytesOf("reject", 0));
    EXPECT_EQ(bytesOf("undo", 4), shared + field("undo") + field("/a.db") + field("") + field("1.0.0") + field("4"));
    EXPECT_NE(bytesOf("undo", 4), bytesOf("undo", 3));
}

// A batch decided with a preview on screen: four fields more at the end,
// the target, its state and the facts; a batch without keeps its bytes.
TEST(CanonicalBytes, OfABatchCoverThePreviewShownAfterEveryOtherField) {
    const decisions::ShownEffect effect{"/srv/t.db", 3, -5, R"({"statements":[]})"};
    const auto bytesOf = [](std::string_view action, const decisions::ShownEffect* shown) {
        std::string out;
        decisions::writeBatchBytes(
            {"b-1", 5, 5, 1700000000123, "deniz", "host", action, "/a.db", "", "1.0.0", 4, shown}, out);
        return out;
    };
    const std::string effectFields = field("/srv/t.db") + field("3") + field("-5") + field(R"({"statements":[]})");
    EXPECT_EQ(bytesOf("approve", &effect), bytesOf("approve", nullptr) + effectFields);
    EXPECT_EQ(bytesOf("undo", &effect), bytesOf("undo", nullptr) + effectFields);
    decisions::ShownEffect otherState = effect;
    otherState.targetModifiedNs = -4;
    EXPECT_NE(bytesOf("approve", &otherState), bytesOf("approve", &effect));
}

}  // namespace
}  // namespace velmarin
