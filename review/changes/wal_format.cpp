#include "wal_format.hpp"

#include <cstring>

namespace velmarin::review::wal {

namespace {

constexpr std::uint32_t kMagicLittleEndianWords = 0x377f0682;
constexpr std::uint32_t kMagicBigEndianWords = 0x377f0683;
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr std::uint32_t kSmallestPage = 512;
constexpr std::uint32_t kLargestPage = 65536;

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

std::uint16_t bigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

Checksum continueChecksum(Checksum running, const std::uint8_t* bytes, std::size_t size, bool bigEndianWords) {
    std::uint32_t s0 = running.first;
    std::uint32_t s1 = running.second;
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        const std::uint32_t x0 = bigEndianWords ? bigEndian32(bytes + at) : littleEndian32(bytes + at);
        const std::uint32_t x1 = bigEndianWords ? bigEndian32(bytes + at + 4) : littleEndian32(bytes + at + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
    return {s0, s1};
}

std::optional<LogHeader> decodeLogHeader(const std::uint8_t* bytes) {
    const std::uint32_t magic = bigEndian32(bytes);
    if (magic != kMagicLittleEndianWords && magic != kMagicBigEndianWords) return std::nullopt;
    if (bigEndian32(bytes + 4) != kFormatVersion) return std::nullopt;
    LogHeader header;
    header.bigEndianChecksums = magic == kMagicBigEndianWords;
    header.pageSize = bigEndian32(bytes + 8);
    const bool powerOfTwo = (header.pageSize & (header.pageSize - 1)) == 0;
    if (!powerOfTwo || header.pageSize < kSmallestPage || header.pageSize > kLargestPage) return std::nullopt;
    header.checkpointSequence = bigEndian32(bytes + 12);
    header.salt1 = bigEndian32(bytes + 16);
    header.salt2 = bigEndian32(bytes + 20);
    header.checksum = continueChecksum({}, bytes, 24, header.bigEndianChecksums);
    if (header.checksum != Checksum{bigEndian32(bytes + 24), bigEndian32(bytes + 28)}) return std::nullopt;
    return header;
}

FrameHeader decodeFrameHeader(const std::uint8_t* bytes) {
    return {bigEndian32(bytes), bigEndian32(bytes + 4), bigEndian32(bytes + 8), bigEndian32(bytes + 12),
            Checksum{bigEndian32(bytes + 16), bigEndian32(bytes + 20)}};
}

bool continuesLog(const LogHeader& log, Checksum& previous, const std::uint8_t* bytes) {
    const FrameHeader frame = decodeFrameHeader(bytes);
    if (frame.page == 0 || frame.salt1 != log.salt1 || frame.salt2 != log.salt2) return false;
    // The chain covers the frame header's first 8 bytes, then the page.
    Checksum running = continueChecksum(previous, bytes, 8, log.bigEndianChecksums);
    running = continueChecksum(running, bytes + kFrameHeaderBytes, log.pageSize, log.bigEndianChecksums);
    if (running != frame.checksum) return false;
    previous = running;
    return true;
}

std::optional<DatabaseHeader> decodeDatabaseHeader(const std::uint8_t* bytes) {
    static constexpr char kFormatName[] = "SQLite format 3";  // with its NUL, the header's first 16 bytes
    if (std::memcmp(bytes, kFormatName, sizeof kFormatName) != 0) return std::nullopt;
    DatabaseHeader header;
    header.walMode = bytes[18] == 2 && bytes[19] == 2;
    header.reservedBytes = bytes[20];
    header.autoVacuum = bigEndian32(bytes + 52) != 0;
    return header;
}

}  // namespace velmarin::review::wal
