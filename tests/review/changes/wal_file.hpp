#pragma once
// A database file in WAL mode that another connection writes while the test
// reads its log, and what the tests check the reader's answers against.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "review/changes/wal_changes.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {

struct WalFileShape {
    int pageSize = 4096;
    bool autoVacuum = false;
};

// queries.db with the Approval table and a side table, Quiet, kept WITHOUT
// ROWID so that its writes add no rowid range. The writer never checkpoints
// on its own: each test says when.
class WalFile {
public:
    explicit WalFile(WalFileShape shape = {});

    const std::string& path() const { return path_; }
    RawConnection& writer() { return *writer_; }
    const review::WalChangeReader& reader() const { return reader_; }

    // Inserts rowids first..last with texts of `length` bytes, in one transaction.
    void insertRows(std::int64_t first, std::int64_t last, int length = 40);
    // A transaction that touches only Quiet, so the mark taken after it
    // leaves behind it no change of Approval.
    void quietCommit();
    review::WalMark markAfterQuietCommit();

    // Every row of Approval by rowid, as the writer sees it.
    std::map<std::int64_t, std::string> rows();
    // The nearest rowid the table holds below (above) one, if any.
    std::optional<std::int64_t> rowidBelow(std::int64_t rowid);
    std::optional<std::int64_t> rowidAbove(std::int64_t rowid);

private:
    TempDir dir_;
    std::string path_;
    std::optional<RawConnection> writer_;
    review::WalChangeReader reader_;
};

// Whether a rowid lies in one of the ranges.
bool inRanges(const review::WalChanges& changes, std::int64_t rowid);
// Whether a rowid lies in a range widened to the nearest rowids the table
// still holds outside it, as a caller looks for deleted rows.
bool inWidenedRanges(const review::WalChanges& changes, WalFile& file, std::int64_t rowid);
// Fails the test unless the ranges are sorted, each min <= max, and apart.
void expectSortedAndMerged(const review::WalChanges& changes);

}  // namespace velmarin::testing
