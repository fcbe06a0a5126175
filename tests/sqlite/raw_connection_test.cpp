// The tests' own connection to a file the program shares, which the other
// suites build fixtures and read results with: it waits for another
// connection's lock as the program does, so a read made while the program
// commits gets the rows, not "database is locked".

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using testing::Cell;
using testing::RawConnection;
using testing::TempDir;
using namespace std::chrono_literals;

class RawConnectionLocks : public ::testing::Test {
protected:
    void SetUp() override {
        // A rollback journal: a writer's exclusive lock keeps readers out.
        writer.run("PRAGMA journal_mode = DELETE; CREATE TABLE t(x); INSERT INTO t VALUES (1);");
        writer.run("BEGIN EXCLUSIVE; INSERT INTO t VALUES (2);");
    }

    TempDir dir;
    const std::string file = dir.file("shared.db");
    RawConnection writer{file};
};

TEST_F(RawConnectionLocks, AReadWaitsOutAWriterThatCommitsSoon) {
    std::thread commitSoon([&] {
        std::this_thread::sleep_for(300ms);
        writer.run("COMMIT");
    });
    const auto rows = RawConnection(file).rows("SELECT x FROM t ORDER BY x");
    commitSoon.join();
    EXPECT_EQ(rows, (std::vector<std::vector<Cell>>{{"1"}, {"2"}}));
}

TEST_F(RawConnectionLocks, AProbeWithoutAWaitAnswersBusyAtOnce) {
    EXPECT_EQ(RawConnection(file, 0ms).tryRun("SELECT x FROM t"), SQLITE_BUSY);
    writer.run("COMMIT");
    EXPECT_EQ(RawConnection(file, 0ms).tryRun("SELECT x FROM t"), SQLITE_OK);
}

}  // namespace
}  // namespace velmarin
