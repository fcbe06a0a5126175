#include "btree_page.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "wal_format.hpp"

namespace velmarin::review::wal {

namespace {

constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::uint8_t kIndexLeaf = 0x0a;
constexpr std::uint8_t kTableLeaf = 0x0d;
constexpr std::size_t kLeafHeaderBytes = 8;
// SQLite refuses a database whose usable page is smaller.
constexpr std::uint32_t kSmallestUsable = 480;
// The page holding the byte at 2^30, which SQLite never uses.
constexpr std::uint32_t kPendingByte = 0x40000000;
// SQLite's largest payload: a larger size is no row's.
constexpr std::uint64_t kLargestPayload = 0x7fffffff;

std::size_t headerOffset(std::uint32_t pageNumber) {
    return pageNumber == 1 ? kDatabaseHeaderBytes : 0;
}

// Page numbers 2, 2 + n, 2 + 2n, ... hold the pointer map, n being one more
// than the entries (5 bytes each) a usable page holds; one that falls on the
// pending byte's page moves to the next page. Both places count.
bool isPointerMapPage(std::uint32_t pageNumber, const PageContext& context) {
    if (!context.autoVacuum || pageNumber < 2) return false;
    const std::uint32_t usable = context.pageSize - context.reservedBytes;
    const std::uint32_t stride = usable / 5 + 1;
    const std::uint32_t pendingBytePage = kPendingByte / context.pageSize + 1;
    if ((pageNumber - 2) % stride == 0) return true;
    return pageNumber - 1 == pendingBytePage && (pageNumber - 3) % stride == 0;
}

// A varint of up to 9 bytes starting at `at` and ending before `end`: seven
// bits a byte while the high bit is set, all eight of the ninth.
bool readVarint(const std::uint8_t* page, std::size_t& at, std::size_t end, std::uint64_t& value) {
    value = 0;
    for (int length = 0; length < 8; ++length) {
        if (at >= end) return false;
        const std::uint8_t byte = page[at++];
        value = value << 7 | (byte & 0x7f);
        if ((byte & 0x80) == 0) return true;
    }
    if (at >= end) return false;
    value = value << 8 | page[at++];
    return true;
}

// The bytes of a table leaf cell's payload kept on the page, and whether an
// overflow page number follows them.
std::uint64_t localPayload(std::uint64_t payload, std::uint32_t usable, bool& overflows) {
    const std::uint64_t largestLocal = usable - 35;
    overflows = payload > largestLocal;
    if (!overflows) return payload;
    const std::uint64_t smallestLocal = (usable - 12) * 32 / 255 - 23;
    const std::uint64_t kept = smallestLocal + (payload - smallestLocal) % (usable - 4);
    return kept <= largestLocal ? kept : smallestLocal;
}

}  // namespace

std::uint8_t kindByte(const std::uint8_t* page, std::uint32_t pageNumber) {
    return page[headerOffset(pageNumber)];
}

PageKind pageKind(std::uint8_t kind, std::uint32_t pageNumber, const PageContext& context) {
    if (isPointerMapPage(pageNumber, context)) return PageKind::NotBtree;
    if (kind != kIndexInterior && kind != kTableInterior && kind != kIndexLeaf && kind != kTableLeaf)
        return PageKind::NotBtree;
    // Page 1 is always the schema table's root, never an overflow page.
    if (pageNumber != 1 && kind <= context.databasePages >> 24) return PageKind::NotBtree;
    return kind == kTableLeaf ? PageKind::TableLeaf : PageKind::OtherBtree;
}

LeafRowids leafRowids(const std::uint8_t* page, std::uint32_t pageNumber, const PageContext& context) {
    const LeafRowids malformed;
    if (context.reservedBytes >= context.pageSize || context.pageSize - context.reservedBytes < kSmallestUsable)
        return malformed;
    const std::uint32_t usable = context.pageSize - context.reservedBytes;
    const std::size_t header = headerOffset(pageNumber);
    const std::size_t cells = bigEndian16(page + header + 3);
    const std::size_t pointersEnd = header + kLeafHeaderBytes + 2 * cells;
    if (pointersEnd > usable) return malformed;
    if (cells == 0) return {LeafRowids::Shape::Empty};

    LeafRowids rowids{LeafRowids::Shape::Rows, std::numeric_limits<std::int64_t>::max(),
                      std::numeric_limits<std::int64_t>::min()};
    for (std::size_t pointer = header + kLeafHeaderBytes; pointer < pointersEnd; pointer += 2) {
        std::size_t at = bigEndian16(page + pointer);
        if (at < pointersEnd || at >= usable) return malformed;
        std::uint64_t payload = 0;
        std::uint64_t rowid = 0;
        if (!readVarint(page, at, usable, payload) || payload > kLargestPayload) return malformed;
        if (!readVarint(page, at, usable, rowid)) return malformed;
        bool overflows = false;
        const std::uint64_t cellRest = localPayload(payload, usable, overflows) + (overflows ? 4 : 0);
        if (cellRest > usable - at) return malformed;
        const auto signedRowid = static_cast<std::int64_t>(rowid);
        rowids.min = std::min(rowids.min, signedRowid);
        rowids.max = std::max(rowids.max, signedRowid);
    }
    return rowids;
}

}  // namespace velmarin::review::wal
