/*
 * Loads a compiled resource file into memory and splits it into records, each with a type, a name,
 * a language and its own copy of the data. Parsing moves one offset from record to record,
 * checking the declared sizes against the buffer before copying data. Multi-byte fields go through
 * the bounds-checked little-endian readers, so a header that is cut short throws. Lookups then
 * scan the finished list by ordinal.
 */
#include "res_reader.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmarin::packaging_test {
namespace {

// Rounds up to a multiple of four: 5 becomes 8, while 8 stays 8.
std::size_t alignToFour(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

// An ordinal is 0xFFFF followed by the number; anything else starts a
// zero-terminated UTF-16 string.
ResourceId readId(std::span<const std::uint8_t> bytes, std::size_t& offset) {
    if (readU16(bytes, offset) == 0xFFFF) {
        const std::uint16_t ordinal = readU16(bytes, offset + 2);
        offset += 4;
        return ResourceId::of(ordinal);
    }
    ResourceId id;
    // The offset stays on the zero terminator when the loop ends, so the step after it moves past
    // the terminator.
    for (std::uint16_t unit; (unit = readU16(bytes, offset)) != 0; offset += 2) {
        id.name.push_back(static_cast<char16_t>(unit));
    }
    offset += 2;
    return id;
}

std::vector<Resource> parseResources(std::span<const std::uint8_t> bytes) {
    std::vector<Resource> resources;
    std::size_t offset = 0;
    bool first = true;
    while (offset < bytes.size()) {
        const std::size_t start = offset;
        const std::uint32_t dataSize = readU32(bytes, start);
        const std::uint32_t headerSize = readU32(bytes, start + 4);
        const std::size_t dataStart = start + headerSize;
        // 32 is the smallest header: 8 bytes of sizes, two 4-byte ordinals and 16 fixed bytes.
        // Checking dataStart first keeps the subtraction from wrapping below zero.
        if (headerSize < 32 || dataStart > bytes.size() || dataSize > bytes.size() - dataStart) {
            throw std::runtime_error("resource record at " + std::to_string(start) + " is truncated");
        }

        std::size_t field = start + 8;
        Resource resource;
        resource.type = readId(bytes, field);
        resource.name = readId(bytes, field);
        field = alignToFour(field);
        // DataVersion (4 bytes) and MemoryFlags (2) come before the language.
        resource.language = readU16(bytes, field + 6);
        // The 16 fixed bytes after the aligned names must end exactly where the declared header
        // size says the data starts.
        if (field + 16 != dataStart) {
            throw std::runtime_error("resource header at " + std::to_string(start) + " has a wrong size");
        }
        resource.data.assign(bytes.begin() + dataStart, bytes.begin() + dataStart + dataSize);

        // Only the first record can be the marker; a later record of the same form is kept as a
        // resource.
        const bool marker =
            first && dataSize == 0 && resource.type == ResourceId::of(0) && resource.name == ResourceId::of(0);
        if (first && !marker) throw std::runtime_error("not a 32-bit resource file");
        if (!marker) resources.push_back(std::move(resource));
        first = false;
        // Data of 5 bytes starting at 32 ends at 37, so the next record starts at 40. If the last
        // record lacks padding, the offset passes the end and the loop stops.
        offset = alignToFour(dataStart + dataSize);
    }
    if (first) throw std::runtime_error("empty resource file");
    return resources;
}

}  // namespace

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + 2 > bytes.size()) throw std::runtime_error("read past the end of the data");
    // The low byte comes first: 0x34, 0x12 reads as 0x1234.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return readU16(bytes, offset) | static_cast<std::uint32_t>(readU16(bytes, offset + 2)) << 16;
}

std::vector<std::uint8_t> readBinaryFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Resource> readResFile(const std::filesystem::path& path) {
    const auto bytes = readBinaryFile(path);
    return parseResources(bytes);
}

// Returns the first match as a pointer into the given vector, valid only while that vector lives
// and is not reallocated. Resources identified by a string never match.
const Resource* findResource(const std::vector<Resource>& resources, std::uint16_t type, std::uint16_t name) {
    for (const auto& resource : resources) {
        if (resource.type == ResourceId::of(type) && resource.name == ResourceId::of(name)) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace velmarin::packaging_test
