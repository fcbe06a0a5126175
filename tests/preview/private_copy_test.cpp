// The copy of the target: made once and reused until the target changes,
// through a writer of another connection or a file put in its place; never
// made of a target over the limit or of a missing file, which is not
// created; a WAL target read beside its writer with its files unchanged;
// and a copy left as the target has it when a preview is stopped midway.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "preview/target_preview.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"
#include "target_fixture.hpp"

namespace velmarin::testing {
namespace {

std::int64_t rowsBeforeOfFirstTable(const preview::Effect& effect) {
    if (effect.statements.empty() || effect.statements.front().tables.empty()) return -1;
    return effect.statements.front().tables.front().rowsBefore;
}

TEST(PrivateCopy, IsReusedUntilTheTargetChangesThenMadeAgain) {
    TempDir folder;
    const std::string target = makeTarget(folder);
    preview::TargetPreview preview(target);
    const std::string deleteAll = "DELETE FROM audit WHERE 1";
    RawConnection writer(target);
    writer.run("INSERT INTO audit VALUES ('first', 1)");

    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview(deleteAll)), 1);
    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview(deleteAll)), 1);
    EXPECT_EQ(preview.copiesMade(), 1);

    writer.run("INSERT INTO audit VALUES ('second', 2)");
    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview(deleteAll)), 2);
    EXPECT_EQ(preview.copiesMade(), 2);
    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview(deleteAll)), 2);
    EXPECT_EQ(preview.copiesMade(), 2);
}

TEST(PrivateCopy, OfAFilePutInTheTargetsPlaceIsMadeAgain) {
    TempDir folder;
    const std::string target = makeTarget(folder);
    preview::TargetPreview preview(target);
    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview("DELETE FROM settings")), 5);

    const std::string other = folder.file("other.db");
    RawConnection(other).run(
        "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES (1, 2)");
    std::filesystem::rename(other, target);

    EXPECT_EQ(rowsBeforeOfFirstTable(preview.preview("DELETE FROM settings")), 1);
    EXPECT_EQ(preview.copiesMade(), 2);
}

TEST(PrivateCopy, IsNotMadeOfATargetOverTheLimit) {
    TempDir folder;
    const std::string target = makeTarget(folder);
    preview::Limits limits;
    limits.largestCopy = 8192;
    preview::TargetPreview preview(target, limits);

    const preview::Effect effect = preview.preview("DELETE FROM parent");

    ASSERT_TRUE(effect.unavailable);
    EXPECT_EQ(effect.unavailable->reason, preview::Unavailable::Reason::TooLarge);
    EXPECT_GT(effect.unavailable->size, 8192);
    EXPECT_EQ(effect.unavailable->limit, 8192);
    EXPECT_TRUE(effect.statements.empty()) << "a target too large is not half-previewed";
    EXPECT_EQ(preview.copiesMade(), 0);
}

TEST(PrivateCopy, LimitIsAtMostTwoGibibytes) {
    EXPECT_GT(preview::largestCopyForThisMachine(), 0);
    EXPECT_LE(preview::largestCopyForThisMachine(), std::int64_t{2} << 30);
}

TEST(PrivateCopy, OfAMissingOrForeignFileIsNotMadeAndNothingIsCreated) {
    TempDir folder;
    const std::string notADatabase = folder.file("notes.txt");
    { std::ofstream(notADatabase) << "these are not the pages of a database, but they are long enough to look at"; }
    const auto before = folderFingerprint(folder);
    for (const std::string& path : {folder.file("missing.db"), notADatabase}) {
        preview::TargetPreview preview(path);
        const preview::Effect effect = preview.preview("SELECT 1");
        ASSERT_TRUE(effect.unavailable) << path;
        EXPECT_EQ(effect.unavailable->reason, preview::Unavailable::Reason::CannotOpen);
        EXPECT_FALSE(effect.unavailable->error.empty());
    }
    EXPECT_EQ(folderFingerprint(folder), before);
}

// The program that fills a WAL target, in a process of its own as it is in
// use: it adds a row to audit, keeps its connection (and so the -wal and
// -shm files) open, and adds a row more each time it is asked to.
class WriterInAnotherProcess {
public:
    explicit WriterInAnotherProcess(const std::string& target) {
        int toChild[2];
        int toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(toParent[0]);
            sqlite3* db = nullptr;
            sqlite3_open(target.c_str(), &db);
            sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
            char command = 0;
            do {
                sqlite3_exec(db, "INSERT INTO audit VALUES ('written', 1)", nullptr, nullptr, nullptr);
                if (write(toParent[1], "w", 1) != 1) break;
            } while (read(toChild[0], &command, 1) == 1 && command == 'w');
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        commands_ = toChild[1];
        answers_ = toParent[0];
        waitForWrite();
    }
    ~WriterInAnotherProcess() {
        close(commands_);
        close(answers_);
        waitpid(pid_, nullptr, 0);
    }
    void writeOnce() {
        if (write(commands_, "w", 1) == 1) waitForWrite();
    }

private:
    void waitForWrite() {
        char answer = 0;
        ASSERT_EQ(read(answers_, &answer, 1), 1);
    }
    pid_t pid_ = -1;
    int commands_ = -1;
    int answers_ = -1;
};

TEST(PrivateCopy, OfAWalTargetLeavesItsFilesAsTheyWereBesideItsWriter) {
    TempDir folder;
    const std::string target = makeTarget(folder, /*wal=*/true);
    WriterInAnotherProcess writer(target);
    const auto before = folderFingerprint(folder);
    ASSERT_TRUE(before.contains("target.db-wal"));
    ASSERT_TRUE(before.contains("target.db-shm"));
    preview::TargetPreview preview(target);

    for (const char* sql : {"DELETE FROM parent", "SELECT * FROM audit", "PRAGMA journal_mode = DELETE",
                            "ATTACH DATABASE 'x.db' AS x", "PRAGMA wal_checkpoint(TRUNCATE)"}) {
        const preview::Effect effect = preview.preview(sql);
        ASSERT_FALSE(effect.unavailable) << effect.unavailable->error;
        EXPECT_EQ(folderFingerprint(folder), before) << sql;
    }
    EXPECT_EQ(linesOf(preview.preview("DELETE FROM audit")), std::vector<std::string>{"ran delete | audit -1 of 1"});

    writer.writeOnce();
    const auto afterWrite = folderFingerprint(folder);
    EXPECT_EQ(linesOf(preview.preview("DELETE FROM audit")), std::vector<std::string>{"ran delete | audit -2 of 2"})
        << "the copy is made again after the writer's commit";
    EXPECT_EQ(folderFingerprint(folder), afterWrite);
    EXPECT_EQ(preview.copiesMade(), 2);
}

TEST(PrivateCopy, StaysAsTheTargetHasItWhenAStatementIsStoppedMidway) {
    TempDir folder;
    const std::string target = makeTarget(folder);
    preview::Limits limits;
    limits.statementTime = std::chrono::milliseconds(200);
    preview::TargetPreview preview(target, limits);
    const std::string endless =
        "DELETE FROM parent WHERE id = (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
        "SELECT max(x) FROM c)";

    const std::vector<preview::Effect> effects =
        preview.previewInOrder({"DELETE FROM child", endless, "DELETE FROM parent WHERE id = 1"});

    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(linesOf(effects[0]), std::vector<std::string>{"ran delete | child -30 of 30"});
    EXPECT_EQ(linesOf(effects[1]), std::vector<std::string>{"stopped"});
    EXPECT_EQ(linesOf(effects[2]), std::vector<std::string>{"not run"});
    EXPECT_EQ(linesOf(preview.preview("DELETE FROM child")), std::vector<std::string>{"ran delete | child -30 of 30"});
}

TEST(PreviewInOrder, RunsEachTextAfterTheOnesBeforeAndTotalsTheirTables) {
    TempDir folder;
    const std::string target = makeTarget(folder);
    preview::TargetPreview preview(target);

    const std::vector<preview::Effect> effects =
        preview.previewInOrder({"DELETE FROM child WHERE parent_id = 1", "DELETE FROM child WHERE parent_id <= 2",
                                "UPDATE parent SET name = 'x' WHERE id = 1"});

    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(linesOf(effects[1]), std::vector<std::string>{"ran delete | child -3 of 27"});
    const std::vector<preview::TableChanges> totals = preview::totalsByTable({&effects[0], &effects[1], &effects[2]});
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].table, "child");
    EXPECT_EQ(totals[0].rowsBefore, 30);
    EXPECT_EQ(totals[0].own, (preview::RowCounts{6, 0, 0}));
    EXPECT_EQ(totals[1].table, "parent");
    EXPECT_EQ(totals[1].own, (preview::RowCounts{0, 1, 0}));
    EXPECT_EQ(linesOf(preview.preview("DELETE FROM child")), std::vector<std::string>{"ran delete | child -30 of 30"})
        << "each preview starts from the target as it is";
}

}  // namespace
}  // namespace velmarin::testing
