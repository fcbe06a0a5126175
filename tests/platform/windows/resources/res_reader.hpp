#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmarin::packaging_test {

// A resource type or name: a 16-bit ordinal or a UTF-16 string.
struct ResourceId {
    std::optional<std::uint16_t> ordinal;
    std::u16string name;

    static ResourceId of(std::uint16_t number) { return {number, {}}; }
    bool operator==(const ResourceId&) const = default;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

// Standard resource type ordinals.
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtVersion = 16;
inline constexpr std::uint16_t kRtManifest = 24;

// Reads a 32-bit Windows resource file (.res): a sequence of records, each a
// RESOURCEHEADER followed by its data, both padded to four bytes; the first
// record is an empty one that marks the format and is skipped. Throws
// std::runtime_error on a truncated or malformed file.
std::vector<Resource> readResFile(const std::filesystem::path& path);

// The one resource of the given type and name, or nullptr.
const Resource* findResource(const std::vector<Resource>& resources, std::uint16_t type, std::uint16_t name);

// Little-endian reads with bounds checks, shared by the readers of the
// resources' contents.
std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset);

std::vector<std::uint8_t> readBinaryFile(const std::filesystem::path& path);

}  // namespace velmarin::packaging_test
