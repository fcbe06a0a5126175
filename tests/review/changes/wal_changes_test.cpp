// The changes another connection commits to a WAL-mode file, read from its
// log: rows inserted, changed and deleted, what makes them unknown, and
// frames not yet committed or not whole.

#include "review/changes/wal_changes.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "changes/wal_file.hpp"

namespace velmarin::testing {
namespace {

using review::WalChanges;
using review::WalMark;
using review::WalUnknownCause;

WalChanges changesSince(const WalFile& file, const WalMark& since) {
    WalMark now;
    WalChanges changes = file.reader().changesSince(since, now);
    expectSortedAndMerged(changes);
    return changes;
}

TEST(WalChanges, InsertedRowsLieInRangesAndTheMarkMoves) {
    WalFile file;
    const WalMark before = file.markAfterQuietCommit();
    ASSERT_TRUE(before.valid);
    file.insertRows(1, 400);
    file.insertRows(401, 420);
    WalMark now;
    const WalChanges changes = file.reader().changesSince(before, now);
    ASSERT_FALSE(changes.unknown) << static_cast<int>(changes.cause);
    for (std::int64_t rowid = 1; rowid <= 420; ++rowid) EXPECT_TRUE(inRanges(changes, rowid)) << rowid;
    EXPECT_FALSE(inRanges(changes, 421));
    EXPECT_TRUE(now.valid);
    EXPECT_GT(now.frames, before.frames);
    EXPECT_EQ(file.reader().mark(), now);
}

// The last transaction of the log may not be visible yet to a read begun
// right after the mark, so the mark leaves it to be read again next time.
TEST(WalChanges, TheLastTransactionIsReadAgainUntilAnotherFollows) {
    WalFile file;
    const WalMark before = file.markAfterQuietCommit();
    file.insertRows(1, 10);
    WalMark afterInsert;
    ASSERT_TRUE(inRanges(file.reader().changesSince(before, afterInsert), 10));

    WalMark unchanged;
    EXPECT_TRUE(inRanges(file.reader().changesSince(afterInsert, unchanged), 10));
    EXPECT_EQ(unchanged, afterInsert);

    file.quietCommit();
    WalMark afterQuiet;
    EXPECT_TRUE(inRanges(file.reader().changesSince(afterInsert, afterQuiet), 10));
    const WalChanges onlyQuiet = changesSince(file, afterQuiet);
    EXPECT_FALSE(onlyQuiet.unknown);
    EXPECT_TRUE(onlyQuiet.rowidRanges.empty());
}

// With power-safe overwrite off and full syncs, SQLite pads each commit to
// the sector's end with copies of its commit frame. The mark still ends
// where a whole transaction, padding and all, ends.
class CommitPadding : public ::testing::TestWithParam<const char*> {};

TEST_P(CommitPadding, MarksEndAfterTheTransactionBeforeTheLast) {
    TempDir dir;
    const std::string path = dir.file("queries.db");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open_v2(("file:" + path + GetParam()).c_str(), &writer,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    const auto run = [&](const char* sql) {
        ASSERT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    };
    run("PRAGMA page_size = 512; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
        "PRAGMA wal_autocheckpoint = 0; CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT)");
    run("INSERT INTO Approval VALUES (1, 'SELECT 1')");
    const auto framesInLog = [&] { return (std::filesystem::file_size(path + "-wal") - 32) / (24 + 512); };
    const std::uintmax_t afterFirstInsert = framesInLog();
    run("INSERT INTO Approval VALUES (2, 'SELECT 2')");

    const review::WalChangeReader reader(path);
    const WalMark mark = reader.mark();
    EXPECT_EQ(mark.frames, afterFirstInsert);
    WalMark now;
    const WalChanges changes = reader.changesSince(mark, now);
    EXPECT_FALSE(changes.unknown);
    EXPECT_TRUE(inRanges(changes, 2));
    sqlite3_close(writer);
}

INSTANTIATE_TEST_SUITE_P(WalChanges, CommitPadding, ::testing::Values("?psow=0", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "Padded" : "NotPadded");
                         });

TEST(WalChanges, ATextChangedInPlaceIsSeenOnItsLeafAlone) {
    WalFile file;
    file.insertRows(1, 1000);
    const WalMark before = file.markAfterQuietCommit();
    file.writer().run("UPDATE Approval SET query = replace(query, '0', '7') WHERE id = 640");
    const WalChanges changes = changesSince(file, before);
    ASSERT_FALSE(changes.unknown) << static_cast<int>(changes.cause);
    EXPECT_TRUE(inRanges(changes, 640));
    EXPECT_FALSE(inRanges(changes, 1));
    EXPECT_FALSE(inRanges(changes, 1000));
}

// A deleted row is no cell of its leaf any more; it lies between the leaf's
// rows or beside them, up to the next rowid the table still holds.
TEST(WalChanges, DeletedRowsLieInTheWidenedRangeOfTheirLeaf) {
    WalFile file;
    file.insertRows(1, 1000);
    // Rows appended in order fill each leaf in turn: the first leaf holds
    // rowids 1 to its number of cells.
    const std::int64_t firstLeafRows = std::stoll(*file.writer().rows(
        "SELECT ncell FROM dbstat WHERE name = 'Approval' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1")[0][0]);
    ASSERT_LT(firstLeafRows, 500);
    const WalMark before = file.markAfterQuietCommit();
    // The first and the last cell of the first leaf, and one inside another.
    for (const std::int64_t rowid : {std::int64_t{1}, firstLeafRows, std::int64_t{700}})
        file.writer().run("DELETE FROM Approval WHERE id = " + std::to_string(rowid));
    const WalChanges changes = changesSince(file, before);
    ASSERT_FALSE(changes.unknown) << static_cast<int>(changes.cause);
    EXPECT_FALSE(inRanges(changes, firstLeafRows)) << "the cells left on its leaf end before it";
    for (const std::int64_t rowid : {std::int64_t{1}, firstLeafRows, std::int64_t{700}})
        EXPECT_TRUE(inWidenedRanges(changes, file, rowid)) << rowid;
    EXPECT_FALSE(inWidenedRanges(changes, file, 400));
}

TEST(WalChanges, AWithoutRowidTableAddsNoRange) {
    WalFile file;
    file.writer().run("CREATE TABLE Keyed (id TEXT PRIMARY KEY, query TEXT) WITHOUT ROWID");
    const WalMark before = file.markAfterQuietCommit();
    file.writer().run("INSERT INTO Keyed VALUES ('a', 'SELECT 1'), ('b', 'SELECT 2')");
    const WalChanges changes = changesSince(file, before);
    EXPECT_FALSE(changes.unknown);
    EXPECT_TRUE(changes.rowidRanges.empty());
    EXPECT_FALSE(changes.headerPageChanged);
}

TEST(WalChanges, PageOneWrittenIsTold) {
    WalFile file;
    file.insertRows(1, 100);
    const WalMark before = file.markAfterQuietCommit();
    file.writer().run("CREATE INDEX ByQuery ON Approval (query)");
    const WalChanges changes = changesSince(file, before);
    EXPECT_FALSE(changes.unknown);
    EXPECT_TRUE(changes.headerPageChanged);
}

// What the log cannot say: each case prepares the file, takes the mark,
// then changes it.
struct UnknownCase {
    const char* name;
    const char* before;
    const char* after;
    WalUnknownCause cause;
};

class UnknownChanges : public ::testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownChanges, AreUnknownForTheirCause) {
    WalFile file;
    file.insertRows(1, 500);
    file.writer().run(GetParam().before);
    const WalMark before = file.markAfterQuietCommit();
    ASSERT_TRUE(before.valid);
    file.writer().run(GetParam().after);
    WalMark now;
    const WalChanges changes = file.reader().changesSince(before, now);
    EXPECT_TRUE(changes.unknown);
    EXPECT_EQ(changes.cause, GetParam().cause);
    EXPECT_TRUE(changes.rowidRanges.empty());
    // The mark of now is the one to start from next time.
    EXPECT_EQ(now, file.reader().mark());
}

INSTANTIATE_TEST_SUITE_P(
    WalChanges, UnknownChanges,
    ::testing::Values(
        UnknownCase{"LongTextInserted", "", "INSERT INTO Approval (query) VALUES (printf('%.*c', 20000, 'x'))",
                    WalUnknownCause::NotBtreePage},
        // Same length, changed only past the leaf: SQLite writes the overflow page alone.
        UnknownCase{"LongTextTailChanged", "INSERT INTO Approval (id, query) VALUES (9000, printf('%.*c', 20000, 'x'))",
                    "UPDATE Approval SET query = substr(query, 1, 19999) || 'y' WHERE id = 9000",
                    WalUnknownCause::NotBtreePage},
        UnknownCase{"EveryRowDeleted", "", "DELETE FROM Approval", WalUnknownCause::NotBtreePage},
        UnknownCase{"LastRowsOfATableDeleted", "CREATE TABLE Small (x); INSERT INTO Small VALUES (1), (2);",
                    "DELETE FROM Small", WalUnknownCause::EmptyLeaf},
        UnknownCase{"LogRestarted", "",
                    "PRAGMA wal_checkpoint(RESTART); INSERT INTO Approval (id, query) VALUES (501, 'SELECT 1')",
                    WalUnknownCause::Restarted},
        UnknownCase{"LogTruncated", "", "PRAGMA wal_checkpoint(TRUNCATE)", WalUnknownCause::NoLog},
        UnknownCase{"RollbackJournalMode", "", "PRAGMA journal_mode = DELETE", WalUnknownCause::NotWalMode}),
    [](const ::testing::TestParamInfo<UnknownCase>& info) { return std::string(info.param.name); });

TEST(WalChanges, AutoVacuumPointerMapPagesAreUnknown) {
    WalFile file({4096, /*autoVacuum=*/true});
    file.insertRows(1, 100);
    const WalMark before = file.markAfterQuietCommit();
    ASSERT_TRUE(before.autoVacuum);
    file.insertRows(101, 2000);  // new pages, each entered in the pointer map
    const WalChanges changes = changesSince(file, before);
    EXPECT_TRUE(changes.unknown);
    EXPECT_EQ(changes.cause, WalUnknownCause::NotBtreePage);
}

TEST(WalChanges, MarksThatNameNoPartOfThisLogAreUnknown) {
    WalFile file;
    file.insertRows(1, 10);
    const WalMark mark = file.markAfterQuietCommit();
    WalMark beyond = mark;
    beyond.frames += 1000;
    WalMark otherChecksum = mark;
    otherChecksum.checksum1 ^= 1;
    WalMark otherSalt = mark;
    otherSalt.salt2 ^= 1;
    for (const auto& [since, cause] :
         {std::pair{WalMark{}, WalUnknownCause::MarkNotValid}, std::pair{beyond, WalUnknownCause::ShorterThanMark},
          std::pair{otherChecksum, WalUnknownCause::ShorterThanMark},
          std::pair{otherSalt, WalUnknownCause::Restarted}}) {
        WalMark now;
        const WalChanges changes = file.reader().changesSince(since, now);
        EXPECT_TRUE(changes.unknown);
        EXPECT_EQ(changes.cause, cause);
        EXPECT_EQ(now, mark);
    }
}

TEST(WalChanges, AFileNotInWalModeOrWithoutLogHasNoMark) {
    TempDir dir;
    const std::string rollback = dir.file("rollback.db");
    RawConnection(rollback).run("CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT)");
    const std::string closed = dir.file("closed.db");
    // The last connection to close checkpoints the log and deletes it.
    RawConnection(closed).run("PRAGMA journal_mode = WAL; CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT)");
    ASSERT_FALSE(std::filesystem::exists(closed + "-wal"));
    for (const auto& [path, cause] :
         {std::pair{rollback, WalUnknownCause::NotWalMode}, std::pair{closed, WalUnknownCause::NoLog},
          std::pair{dir.file("missing.db"), WalUnknownCause::NotWalMode}}) {
        const review::WalChangeReader reader(path);
        EXPECT_FALSE(reader.mark().valid) << path;
        WalMark now;
        EXPECT_EQ(reader.changesSince(WalMark{}, now).cause, cause) << path;
        EXPECT_FALSE(now.valid);
    }
}

// A writer whose transaction outgrows its page cache writes frames before
// its commit; they are taken once the commit frame follows, never before.
TEST(WalChanges, FramesOfATransactionInProgressAreNeitherTakenNorSkipped) {
    WalFile file;
    file.insertRows(1, 10);
    const WalMark before = file.markAfterQuietCommit();
    const auto logSize = [&] { return std::filesystem::file_size(file.path() + "-wal"); };
    const auto sizeBefore = logSize();

    RawConnection spilling(file.path());
    spilling.run("PRAGMA cache_size = 10; BEGIN");
    spilling.run(
        "WITH RECURSIVE n(i) AS (SELECT 11 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO Approval (id, query) SELECT i, printf('%.*c', 200, 'q') FROM n");
    ASSERT_GT(logSize(), sizeBefore + 20 * (24 + 4096)) << "the transaction wrote frames before its commit";
    WalMark during;
    const WalChanges whileOpen = file.reader().changesSince(before, during);
    EXPECT_FALSE(whileOpen.unknown);
    EXPECT_FALSE(inRanges(whileOpen, 11));
    EXPECT_EQ(during, before);

    spilling.run("COMMIT");
    const WalChanges committed = changesSince(file, during);
    ASSERT_FALSE(committed.unknown) << static_cast<int>(committed.cause);
    for (std::int64_t rowid = 11; rowid <= 3000; ++rowid) ASSERT_TRUE(inRanges(committed, rowid)) << rowid;
}

// A frame whose bytes do not continue the log's checksum chain, or carry
// other salts, ends the log: what follows it is not taken.
class DamagedFrame : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DamagedFrame, EndsTheLog) {
    WalFile file;
    const WalMark before = file.markAfterQuietCommit();
    file.insertRows(1, 50);
    file.insertRows(1001, 1050);
    const WalMark afterFirst = file.reader().mark();
    file.insertRows(2001, 2050);
    file.quietCommit();

    // A copy, damaged in the first frame of the second insert.
    TempDir copy;
    const std::string copied = copy.file("queries.db");
    std::filesystem::copy_file(file.path(), copied);
    std::filesystem::copy_file(file.path() + "-wal", copied + "-wal");
    {
        std::fstream log(copied + "-wal", std::ios::in | std::ios::out | std::ios::binary);
        log.seekg(static_cast<std::streamoff>(32 + afterFirst.frames * (24 + 4096) + GetParam()));
        const char byte = static_cast<char>(log.get() ^ 0x01);
        log.seekp(static_cast<std::streamoff>(32 + afterFirst.frames * (24 + 4096) + GetParam()));
        log.put(byte);
    }
    const review::WalChangeReader reader(copied);
    WalMark now;
    const WalChanges changes = reader.changesSince(before, now);
    ASSERT_FALSE(changes.unknown) << static_cast<int>(changes.cause);
    EXPECT_TRUE(inRanges(changes, 50));
    EXPECT_FALSE(inRanges(changes, 1001));
    EXPECT_FALSE(inRanges(changes, 2001));
    EXPECT_LE(now.frames, afterFirst.frames);
}

// Bytes of the frame: its salt-1, its stored checksum, a byte of its page.
INSTANTIATE_TEST_SUITE_P(WalChanges, DamagedFrame, ::testing::Values(8u, 16u, 24u + 4000u));

}  // namespace
}  // namespace velmarin::testing
