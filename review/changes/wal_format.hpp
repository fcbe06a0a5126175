#pragma once
// The on-disk layouts this room reads: the write-ahead log's header and frame
// headers with their checksum, and the database header's first 100 bytes.
// Every multi-byte number in them is big-endian; the checksum's words are in
// the byte order the log's magic number names.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmarin::review::wal {

inline constexpr std::size_t kLogHeaderBytes = 32;
inline constexpr std::size_t kFrameHeaderBytes = 24;
inline constexpr std::size_t kDatabaseHeaderBytes = 100;

std::uint32_t bigEndian32(const std::uint8_t* bytes);
std::uint16_t bigEndian16(const std::uint8_t* bytes);

struct Checksum {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool operator==(const Checksum&) const = default;
};

// The log's checksum continued over size bytes (a multiple of 8): each pair
// of 32-bit words x0, x1 adds x0 + s1 to s0, then x1 + s0 to s1.
Checksum continueChecksum(Checksum running, const std::uint8_t* bytes, std::size_t size, bool bigEndianWords);

struct LogHeader {
    bool bigEndianChecksums = false;
    std::uint32_t pageSize = 0;
    std::uint32_t checkpointSequence = 0;
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    Checksum checksum;  // over the header's first 24 bytes, where the frames' chain starts
};

// The header of the 32 bytes at the log's start, when its magic, version,
// page size and checksum are those of a log SQLite would read.
std::optional<LogHeader> decodeLogHeader(const std::uint8_t* bytes);

struct FrameHeader {
    std::uint32_t page = 0;
    std::uint32_t databasePagesAfterCommit = 0;  // non-zero on a transaction's commit frame
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    Checksum checksum;  // the chain's value after this frame
};

FrameHeader decodeFrameHeader(const std::uint8_t* bytes);

// Whether the frame whose 24-byte header and page follow `bytes` belongs to
// the log after a frame (or header) whose chain value is `previous`: its
// salts are the log's, its page number is not 0 and its checksum continues
// the chain. On success `previous` becomes this frame's value.
bool continuesLog(const LogHeader& log, Checksum& previous, const std::uint8_t* bytes);

struct DatabaseHeader {
    bool walMode = false;  // both format versions (bytes 18 and 19) are 2
    std::uint32_t reservedBytes = 0;
    bool autoVacuum = false;  // a largest root page is kept: pointer-map pages exist
};

// The facts of a database header, when its first 16 bytes name the format.
std::optional<DatabaseHeader> decodeDatabaseHeader(const std::uint8_t* bytes);

}  // namespace velmarin::review::wal
