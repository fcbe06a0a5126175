#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmarin::packaging_test {

// One block of a version resource (VS_VERSIONINFO, StringFileInfo, a string
// table, a String, VarFileInfo, Var): its key, its value and its children.
struct VersionNode {
    std::u16string key;
    bool isText = false;
    std::vector<std::uint8_t> value;  // binary values as stored
    std::u16string text;              // text values without the terminator
    std::vector<VersionNode> children;

    // The one child with this key; throws std::runtime_error when missing.
    const VersionNode& child(std::u16string_view childKey) const;
};

// Parses a version resource's data into its tree of blocks. Every block is
// wLength, wValueLength, wType, a zero-terminated key, padding to four bytes,
// the value, padding, then its children. Throws std::runtime_error when a
// length points outside the data.
VersionNode parseVersionInfo(std::span<const std::uint8_t> data);

// The fixed part of a version resource (VS_FIXEDFILEINFO), field by field.
struct FixedFileInfo {
    std::uint32_t signature, structVersion;
    std::uint32_t fileVersionMS, fileVersionLS, productVersionMS, productVersionLS;
    std::uint32_t fileFlagsMask, fileFlags, fileOS, fileType, fileSubtype;
    std::uint32_t fileDateMS, fileDateLS;
};
FixedFileInfo readFixedFileInfo(std::span<const std::uint8_t> value);

}  // namespace velmarin::packaging_test
