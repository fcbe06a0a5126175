/*
 * Parses a version resource by recursive descent: each block reads its own header, key and value,
 * then parses the blocks that follow as children until its declared length is used up. Offsets
 * count from the start of the whole data, so padding is computed on the same base at every depth.
 * The root block's binary value can then be decoded separately into the fixed numeric fields.
 */
#include "version_info_reader.hpp"

#include <stdexcept>

#include "res_reader.hpp"

namespace velmarin::packaging_test {
namespace {

std::size_t alignToFour(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// Leaves the offset just past the terminator. The limit is the enclosing block or value, so text
// cannot run on into its neighbour.
std::u16string readText(std::span<const std::uint8_t> bytes, std::size_t& offset, std::size_t end) {
    std::u16string text;
    while (true) {
        if (offset + 2 > end) throw std::runtime_error("unterminated text in version resource");
        const std::uint16_t unit = readU16(bytes, offset);
        offset += 2;
        if (unit == 0) return text;
        text.push_back(static_cast<char16_t>(unit));
    }
}

VersionNode parseNode(std::span<const std::uint8_t> bytes, std::size_t start) {
    const std::uint16_t length = readU16(bytes, start);
    const std::uint16_t valueLength = readU16(bytes, start + 2);
    const std::uint16_t type = readU16(bytes, start + 4);
    const std::size_t end = start + length;
    // The three 16-bit header fields take 6 bytes, so a shorter length is invalid; this also
    // guarantees that the loop over children moves forward.
    if (length < 6 || end > bytes.size()) throw std::runtime_error("version block out of bounds");

    VersionNode node;
    std::size_t offset = start + 6;
    node.key = readText(bytes, offset, end);
    offset = alignToFour(offset);

    node.isText = type == 1;
    if (valueLength > 0) {
        // Text values count their length in characters, binary ones in bytes.
        const std::size_t valueBytes = node.isText ? valueLength * std::size_t{2} : valueLength;
        if (offset + valueBytes > end) throw std::runtime_error("version value out of bounds");
        node.value.assign(bytes.begin() + offset, bytes.begin() + offset + valueBytes);
        // The text ends at its first zero unit, while value keeps all the stored bytes, including
        // the terminator.
        if (node.isText) {
            std::size_t textOffset = offset;
            node.text = readText(bytes, textOffset, offset + valueBytes);
        }
        offset = alignToFour(offset + valueBytes);
    }

    while (offset < end) {
        node.children.push_back(parseNode(bytes, offset));
        // Reads the child's length again, because parseNode returns the node but not where it
        // ended.
        offset = alignToFour(offset + readU16(bytes, offset));
    }
    return node;
}

}  // namespace

const VersionNode& VersionNode::child(std::u16string_view childKey) const {
    for (const auto& node : children) {
        if (node.key == childKey) return node;
    }
    throw std::runtime_error("version block has no child with the requested key");
}

VersionNode parseVersionInfo(std::span<const std::uint8_t> data) {
    return parseNode(data, 0);
}

FixedFileInfo readFixedFileInfo(std::span<const std::uint8_t> value) {
    // Thirteen 32-bit fields make 52 bytes. The initializer below fills them by position, so it
    // depends on the declaration order in FixedFileInfo.
    if (value.size() != 13 * 4) throw std::runtime_error("fixed file info has a wrong size");
    auto field = [&](std::size_t index) { return readU32(value, index * 4); };
    return {field(0), field(1), field(2), field(3),  field(4),  field(5), field(6),
            field(7), field(8), field(9), field(10), field(11), field(12)};
}

}  // namespace velmarin::packaging_test
