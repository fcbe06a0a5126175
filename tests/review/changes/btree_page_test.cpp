// How a page written to the log is read: its kind by its first byte, told
// apart from the page number an overflow or freelist page starts with, the
// pointer-map pages by their place, and a table leaf's rowids, every offset
// checked. Pages of databases too large to make in a test are built here.

#include "btree_page.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmarin::review::wal {
namespace {

constexpr std::uint32_t kPageSize = 4096;

struct KindCase {
    const char* name;
    std::uint8_t kindByte;
    std::uint32_t pageNumber;
    std::uint32_t databasePages;
    bool autoVacuum;
    PageKind kind;
};

class PageKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PageKinds, AreReadFromTheFirstByteAndThePlace) {
    const KindCase& c = GetParam();
    const PageContext context{kPageSize, 0, c.autoVacuum, c.databasePages};
    EXPECT_EQ(pageKind(c.kindByte, c.pageNumber, context), c.kind);
}

// A page number's first byte is at most the database's size in pages >> 24:
// 0x02 needs 2^25 pages, 0x0d needs 0x0d000000.
INSTANTIATE_TEST_SUITE_P(
    WalChanges, PageKinds,
    ::testing::Values(KindCase{"TableLeaf", 0x0d, 5, 1000, false, PageKind::TableLeaf},
                      KindCase{"TableInterior", 0x05, 5, 1000, false, PageKind::OtherBtree},
                      KindCase{"IndexLeaf", 0x0a, 5, 1000, false, PageKind::OtherBtree},
                      KindCase{"IndexInterior", 0x02, 5, 1000, false, PageKind::OtherBtree},
                      KindCase{"OverflowOrFreelist", 0x00, 5, 1000, false, PageKind::NotBtree},
                      KindCase{"NoKind", 0x01, 5, 1000, false, PageKind::NotBtree},
                      KindCase{"IndexInteriorBelowTwoToThe25", 0x02, 5, (1u << 25) - 1, false, PageKind::OtherBtree},
                      KindCase{"MayBeAPageNumberAtTwoToThe25", 0x02, 5, 1u << 25, false, PageKind::NotBtree},
                      KindCase{"TableLeafBelow0x0d000000", 0x0d, 5, 0x0cffffff, false, PageKind::TableLeaf},
                      KindCase{"MayBeAPageNumberAt0x0d000000", 0x0d, 5, 0x0d000000, false, PageKind::NotBtree},
                      KindCase{"PageOneIsNeverAnOverflowPage", 0x0d, 1, 0x0d000000, false, PageKind::TableLeaf},
                      KindCase{"FirstPointerMap", 0x05, 2, 1000, true, PageKind::NotBtree},
                      // 4096 / 5 + 1 = 820 pages a pointer-map page maps, itself included.
                      KindCase{"SecondPointerMap", 0x05, 822, 1000, true, PageKind::NotBtree},
                      KindCase{"AfterAPointerMap", 0x0d, 823, 1000, true, PageKind::TableLeaf},
                      KindCase{"PointerMapPlaceWithoutAutoVacuum", 0x0d, 822, 1000, false, PageKind::TableLeaf}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A table leaf: its header at `header`, its cells' pointers, then each cell
// (payload size, rowid, payload) from the page's end down.
class LeafPage {
public:
    explicit LeafPage(std::size_t header = 0) : bytes_(kPageSize, 0), header_(header), contentStart_(kPageSize) {
        bytes_[header_] = 0x0d;
    }

    // A cell of `payload` bytes written as the varints given.
    void addCell(const std::vector<std::uint8_t>& payloadSize, const std::vector<std::uint8_t>& rowid,
                 std::size_t payload) {
        const std::size_t size = payloadSize.size() + rowid.size() + payload;
        contentStart_ -= size;
        std::copy(payloadSize.begin(), payloadSize.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(contentStart_));
        std::copy(rowid.begin(), rowid.end(),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(contentStart_ + payloadSize.size()));
        addPointer(static_cast<std::uint16_t>(contentStart_));
    }

    void addPointer(std::uint16_t at) {
        const std::size_t pointer = header_ + 8 + 2 * cells_;
        bytes_[pointer] = static_cast<std::uint8_t>(at >> 8);
        bytes_[pointer + 1] = static_cast<std::uint8_t>(at);
        ++cells_;
        bytes_[header_ + 3] = static_cast<std::uint8_t>(cells_ >> 8);
        bytes_[header_ + 4] = static_cast<std::uint8_t>(cells_);
    }

    void setByte(std::size_t at, std::uint8_t value) { bytes_[at] = value; }

    void setCellCount(std::uint16_t cells) {
        bytes_[header_ + 3] = static_cast<std::uint8_t>(cells >> 8);
        bytes_[header_ + 4] = static_cast<std::uint8_t>(cells);
    }

    LeafRowids rowids(std::uint32_t pageNumber = 5, std::uint32_t reservedBytes = 0) const {
        return leafRowids(bytes_.data(), pageNumber, {kPageSize, reservedBytes, false, 1000});
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t header_;
    std::size_t contentStart_;
    std::size_t cells_ = 0;
};

TEST(WalChanges, ALeafsRowidsAreItsCellsSmallestAndLargest) {
    LeafPage page;
    page.addCell({10}, {0x81, 0x00}, 10);  // rowid 128
    page.addCell({3}, {7}, 3);
    // Nine bytes, the last taken whole: -1 as a signed 64-bit rowid.
    page.addCell({3}, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, 3);
    const LeafRowids rowids = page.rowids();
    ASSERT_EQ(rowids.shape, LeafRowids::Shape::Rows);
    EXPECT_EQ(rowids.min, -1);
    EXPECT_EQ(rowids.max, 128);
}

TEST(WalChanges, PageOnesLeafStartsAfterTheDatabaseHeader) {
    LeafPage page(100);
    page.addCell({5}, {2}, 5);
    const LeafRowids rowids = page.rowids(1);
    ASSERT_EQ(rowids.shape, LeafRowids::Shape::Rows);
    EXPECT_EQ(rowids.max, 2);
}

TEST(WalChanges, AnEmptyLeafIsToldApart) {
    EXPECT_EQ(LeafPage().rowids().shape, LeafRowids::Shape::Empty);
}

TEST(WalChanges, LeavesWhoseOffsetsLeaveThePageAreMalformed) {
    struct Case {
        const char* name;
        LeafPage page;
        std::uint32_t reservedBytes;
    };
    std::vector<Case> cases;
    {
        LeafPage page;
        page.setCellCount(2100);  // its pointers alone outgrow the page
        cases.push_back({"TooManyCells", page, 0});
    }
    {
        LeafPage page;
        page.addPointer(4);  // inside the header and pointer array
        cases.push_back({"PointerIntoTheHeader", page, 0});
    }
    {
        LeafPage page;
        page.addPointer(kPageSize);
        cases.push_back({"PointerPastThePage", page, 0});
    }
    {
        LeafPage page;
        page.setByte(kPageSize - 2, 0xff);
        page.setByte(kPageSize - 1, 0xff);
        page.addPointer(kPageSize - 2);  // a payload size varint that runs off the end
        cases.push_back({"VarintPastThePage", page, 0});
    }
    {
        LeafPage page;
        page.addCell({0x83, 0x60}, {1}, 400);  // 480 bytes of payload kept, 400 left on the page
        cases.push_back({"PayloadPastThePage", page, 0});
    }
    {
        LeafPage page;
        page.addCell({5}, {1}, 5);
        cases.push_back({"CellInTheReservedBytes", page, 8});
    }
    {
        LeafPage page;
        page.addCell({5}, {1}, 5);
        cases.push_back({"UsablePageTooSmall", page, kPageSize - 400});
    }
    for (const Case& c : cases)
        EXPECT_EQ(c.page.rowids(5, c.reservedBytes).shape, LeafRowids::Shape::Malformed) << c.name;
}

}  // namespace
}  // namespace velmarin::review::wal
