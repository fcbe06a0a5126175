// The write-ahead log reader on a log and a database header built from the
// input, read as another program's files are: from disk, with every offset
// in a page taken from the input.
//
// The input's first byte picks the page size (512 to 4096 bytes), the second
// its flags: bit 0 big-endian checksum words, bit 1 auto-vacuum, bit 2 the
// frames from the third byte's count on carry a wrong checksum, bits 4 to 7
// the reserved bytes at each page's end. The rest is frames, each its page
// number and the database's size after it (4 bytes each, big-endian; a size
// that is not 0 commits), then its page; the harness adds the salts and, but
// where told otherwise, the checksums that make each frame part of the log.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "review/changes/wal_changes.hpp"
#include "wal_format.hpp"

namespace {

namespace review = velmarin::review;
namespace wal = velmarin::review::wal;
using velmarin::fuzz::require;

constexpr std::uint32_t kSalt1 = 0x2f1d5a01;
constexpr std::uint32_t kSalt2 = 0x77c3e9b2;
constexpr std::size_t kLargestFrameCount = 64;

void put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

const std::string& databasePath() {
    static const std::string path = [] {
        char folder[] = "/tmp/velmarin-fuzz-wal-XXXXXX";
        require(mkdtemp(folder) != nullptr, "a scratch folder is made");
        return std::string(folder) + "/queries.db";
    }();
    return path;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(file), "the input's files are written");
}

struct BuiltLog {
    review::WalMark start;         // the mark of the log's start
    std::uint64_t frames = 0;      // frames written
    std::uint64_t goodFrames = 0;  // frames written with the right checksum
};

BuiltLog buildFiles(const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[3] = {0, 0, 0};
    std::memcpy(head, data, std::min<std::size_t>(size, 3));
    const std::size_t skipped = std::min<std::size_t>(size, 3);
    data += skipped;
    size -= skipped;
    const std::uint32_t pageSize = 512u << (head[0] % 4);
    const bool bigEndian = (head[1] & 1) != 0;
    const bool autoVacuum = (head[1] & 2) != 0;
    const std::size_t goodFrames = (head[1] & 4) != 0 ? head[2] : kLargestFrameCount;
    const std::uint8_t reserved = head[1] >> 4;

    std::vector<std::uint8_t> database(wal::kDatabaseHeaderBytes, 0);
    std::memcpy(database.data(), "SQLite format 3", 16);
    database[16] = static_cast<std::uint8_t>(pageSize >> 8);
    database[17] = static_cast<std::uint8_t>(pageSize);
    database[18] = database[19] = 2;
    database[20] = reserved;
    put32(database.data() + 52, autoVacuum ? 1 : 0);
    writeFile(databasePath(), database);

    std::vector<std::uint8_t> log(wal::kLogHeaderBytes, 0);
    put32(log.data(), bigEndian ? 0x377f0683 : 0x377f0682);
    put32(log.data() + 4, 3007000);
    put32(log.data() + 8, pageSize);
    put32(log.data() + 16, kSalt1);
    put32(log.data() + 20, kSalt2);
    const wal::Checksum headerChecksum = wal::continueChecksum({}, log.data(), 24, bigEndian);
    put32(log.data() + 24, headerChecksum.first);
    put32(log.data() + 28, headerChecksum.second);

    BuiltLog built;
    wal::Checksum running = headerChecksum;
    for (; size > 0 && built.frames < kLargestFrameCount; ++built.frames) {
        std::vector<std::uint8_t> frame(wal::kFrameHeaderBytes + pageSize, 0);
        const std::size_t numbers = std::min<std::size_t>(size, 8);
        std::memcpy(frame.data(), data, numbers);
        const std::size_t page = std::min<std::size_t>(size - numbers, pageSize);
        std::memcpy(frame.data() + wal::kFrameHeaderBytes, data + numbers, page);
        data += numbers + page;
        size -= numbers + page;
        put32(frame.data() + 8, kSalt1);
        put32(frame.data() + 12, kSalt2);
        running = wal::continueChecksum(running, frame.data(), 8, bigEndian);
        running = wal::continueChecksum(running, frame.data() + wal::kFrameHeaderBytes, pageSize, bigEndian);
        const bool good = built.frames < goodFrames;
        put32(frame.data() + 16, running.first ^ (good ? 0 : 1));
        put32(frame.data() + 20, running.second);
        if (good) built.goodFrames = built.frames + 1;
        log.insert(log.end(), frame.begin(), frame.end());
    }
    writeFile(databasePath() + "-wal", log);

    built.start.valid = true;
    built.start.salt1 = kSalt1;
    built.start.salt2 = kSalt2;
    built.start.pageSize = pageSize;
    built.start.bigEndianChecksums = bigEndian;
    built.start.checksum1 = headerChecksum.first;
    built.start.checksum2 = headerChecksum.second;
    built.start.reservedBytes = reserved;
    built.start.autoVacuum = autoVacuum;
    return built;
}

void checkChanges(const review::WalChanges& changes) {
    require(changes.unknown == (changes.cause != review::WalUnknownCause::None), "unknown exactly when a cause is");
    require(!changes.unknown || changes.rowidRanges.empty(), "unknown changes name no range");
    for (std::size_t i = 0; i < changes.rowidRanges.size(); ++i) {
        require(changes.rowidRanges[i].first <= changes.rowidRanges[i].second, "a range's min is not above its max");
        require(i == 0 || changes.rowidRanges[i].first > changes.rowidRanges[i - 1].second + 1,
                "ranges are sorted and apart");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const BuiltLog built = buildFiles(data, size);
    const review::WalChangeReader reader(databasePath());

    review::WalMark now;
    const review::WalChanges changes = reader.changesSince(built.start, now);
    checkChanges(changes);
    require(now.valid, "a log with a valid header has a mark");
    require(now.frames <= built.goodFrames, "no frame is taken past a broken checksum");

    require(reader.mark() == now, "the mark made from the last one is the mark made from the start");
    require(review::WalChangeReader(databasePath()).mark() == now, "a new reader marks the log alike");
    review::WalMark again;
    checkChanges(reader.changesSince(now, again));
    require(again == now, "a log unchanged since its mark keeps it");
    return 0;
}
