#pragma once
// What one page written to the log is, read from its own bytes, and the
// rowids on a table leaf. The page comes from another program's file, so
// every offset is checked against the page before it is read.

#include <cstdint>

namespace velmarin::review::wal {

// What a page's reading depends on besides its bytes.
struct PageContext {
    std::uint32_t pageSize = 0;
    std::uint32_t reservedBytes = 0;  // at each page's end, outside the b-tree
    bool autoVacuum = false;          // pointer-map pages exist
    // The database's size in pages after the commit that wrote the page: a
    // page number stored in a page is never larger.
    std::uint32_t databasePages = 0;
};

enum class PageKind {
    TableLeaf,   // rows: rowid and payload cells
    OtherBtree,  // a table's interior page or an index page: no row content
    NotBtree,    // overflow, freelist or pointer-map page, or one that may be
};

// The first byte of a page's b-tree header (after the database header on
// page 1), which names a b-tree page's kind.
std::uint8_t kindByte(const std::uint8_t* page, std::uint32_t pageNumber);

// A page's kind by its kind byte. An overflow or freelist trunk page starts
// with a page number instead, whose first byte is 0 below 2^24 pages; where
// the database is large enough for that byte to be a b-tree kind's, the page
// counts as NotBtree. Pointer-map pages are known by their place.
PageKind pageKind(std::uint8_t kindByte, std::uint32_t pageNumber, const PageContext& context);

struct LeafRowids {
    enum class Shape { Rows, Empty, Malformed };
    Shape shape = Shape::Malformed;
    std::int64_t min = 0;
    std::int64_t max = 0;
};

// The smallest and largest rowid of a table leaf's cells, each cell's
// pointer, payload size and rowid checked to lie inside the page.
LeafRowids leafRowids(const std::uint8_t* page, std::uint32_t pageNumber, const PageContext& context);

}  // namespace velmarin::review::wal
