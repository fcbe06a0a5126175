#include "wal_file.hpp"

#include <gtest/gtest.h>

namespace velmarin::testing {

WalFile::WalFile(WalFileShape shape) : path_(dir_.file("queries.db")), reader_(path_) {
    writer_.emplace(path_);
    writer_->run("PRAGMA page_size = " + std::to_string(shape.pageSize) + ";" +
                 (shape.autoVacuum ? "PRAGMA auto_vacuum = FULL;" : "") +
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER NOT NULL DEFAULT 0);"
                 "CREATE TABLE Quiet (k INTEGER PRIMARY KEY, v BLOB) WITHOUT ROWID;");
}

void WalFile::insertRows(std::int64_t first, std::int64_t last, int length) {
    writer_->run("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                 " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
                 ") INSERT INTO Approval (id, query) SELECT i, substr(printf('%0" + std::to_string(length) +
                 "d', 0), 1, " + std::to_string(length) + ") FROM n");
}

void WalFile::quietCommit() {
    writer_->run("INSERT OR REPLACE INTO Quiet VALUES (1, randomblob(16))");
}

review::WalMark WalFile::markAfterQuietCommit() {
    quietCommit();
    return reader_.mark();
}

std::map<std::int64_t, std::string> WalFile::rows() {
    std::map<std::int64_t, std::string> byRowid;
    for (const auto& row : writer_->rows("SELECT id, query FROM Approval")) byRowid[std::stoll(*row[0])] = *row[1];
    return byRowid;
}

std::optional<std::int64_t> WalFile::rowidBelow(std::int64_t rowid) {
    auto found = writer_->rows("SELECT max(id) FROM Approval WHERE id < " + std::to_string(rowid));
    return found[0][0] ? std::optional(std::stoll(*found[0][0])) : std::nullopt;
}

std::optional<std::int64_t> WalFile::rowidAbove(std::int64_t rowid) {
    auto found = writer_->rows("SELECT min(id) FROM Approval WHERE id > " + std::to_string(rowid));
    return found[0][0] ? std::optional(std::stoll(*found[0][0])) : std::nullopt;
}

bool inRanges(const review::WalChanges& changes, std::int64_t rowid) {
    for (const auto& [min, max] : changes.rowidRanges) {
        if (min <= rowid && rowid <= max) return true;
    }
    return false;
}

bool inWidenedRanges(const review::WalChanges& changes, WalFile& file, std::int64_t rowid) {
    for (const auto& [min, max] : changes.rowidRanges) {
        const std::optional<std::int64_t> below = file.rowidBelow(min);
        const std::optional<std::int64_t> above = file.rowidAbove(max);
        if ((!below || *below < rowid) && (!above || rowid < *above)) return true;
    }
    return false;
}

void expectSortedAndMerged(const review::WalChanges& changes) {
    for (std::size_t i = 0; i < changes.rowidRanges.size(); ++i) {
        EXPECT_LE(changes.rowidRanges[i].first, changes.rowidRanges[i].second);
        if (i > 0) {
            EXPECT_GT(changes.rowidRanges[i].first, changes.rowidRanges[i - 1].second + 1);
        }
    }
}

}  // namespace velmarin::testing
