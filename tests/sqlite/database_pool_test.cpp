// The database handle's pool: when connections open, how they are reused,
// handed back and closed, and the settings each one carries.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "sqlite/database.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using testing::openDescriptorsTo;
using testing::RawConnection;
using testing::TempDir;
using namespace std::chrono_literals;

TEST(DatabasePool, OpensNothingUntilTheCheckThenCreatesAnEmptyFile) {
    TempDir dir;
    const std::string file = dir.file("new.db");
    auto database = sqlite::Database::open(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(database->openConnections(), 0u);

    database->ping();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(database->openConnections(), 1u) << "the checked connection stays open for reuse";
    EXPECT_EQ(openDescriptorsTo(file), 1);
}

TEST(DatabasePool, ReusesIdleConnectionsAndKeepsAtMostTwo) {
    TempDir dir;
    const std::string file = dir.file("pool.db");
    auto database = sqlite::Database::open(file);
    database->ping();
    database->acquire()->execute("create table t(x)");
    EXPECT_EQ(database->openConnections(), 1u);

    {
        auto first = database->acquire();
        auto second = database->acquire();
        auto third = database->acquire();
        EXPECT_EQ(database->openConnections(), 3u);
        EXPECT_EQ(openDescriptorsTo(file), 3);
    }
    EXPECT_EQ(database->openConnections(), 2u);
    EXPECT_EQ(openDescriptorsTo(file), 2);
}

TEST(DatabasePool, CloseEndsIdleConnectionsNowAndBusyOnesWhenHandedBack) {
    TempDir dir;
    const std::string file = dir.file("close.db");
    auto database = sqlite::Database::open(file);
    database->ping();
    {
        auto busy = database->acquire();
        auto idle = database->acquire();
    }
    auto busy = std::make_optional(database->acquire());
    EXPECT_EQ(database->openConnections(), 2u);

    database->close();
    EXPECT_TRUE(database->isClosed());
    EXPECT_EQ(database->openConnections(), 1u) << "the connection in use stays open until handed back";
    (*busy)->execute("select 1");
    busy.reset();
    EXPECT_EQ(database->openConnections(), 0u);
    EXPECT_EQ(openDescriptorsTo(file), 0);

    database->close();  // closing again changes nothing
    EXPECT_TRUE(database->isClosed());
    try {
        database->acquire()->execute("select 1");
        FAIL() << "a closed handle must refuse work";
    } catch (const sqlite::Error& error) {
        EXPECT_STREQ(error.what(), "sql: database is closed");
    }
}

TEST(DatabasePool, HandleThatGoesClosesItsConnections) {
    TempDir dir;
    const std::string file = dir.file("gone.db");
    auto database = sqlite::Database::open(file);
    database->ping();
    ASSERT_EQ(openDescriptorsTo(file), 1);
    database.reset();
    EXPECT_EQ(openDescriptorsTo(file), 0);
}

TEST(DatabasePool, ConnectionInUseKeepsTheHandleAliveUntilHandedBack) {
    TempDir dir;
    const std::string file = dir.file("alive.db");
    auto database = sqlite::Database::open(file);
    auto connection = std::make_optional(database->acquire());
    std::weak_ptr<sqlite::Database> watch = database;
    database.reset();
    ASSERT_FALSE(watch.expired());

    (*connection)->execute("create table t(x)");
    connection.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(openDescriptorsTo(file), 0);
}

TEST(DatabasePool, ConnectionHandedBackInsideATransactionIsRolledBack) {
    TempDir dir;
    const std::string file = dir.file("tx.db");
    RawConnection(file).run("create table t(x)");
    auto database = sqlite::Database::open(file);
    {
        auto connection = database->acquire();
        connection->execute("begin");
        connection->execute("insert into t values (1)");
    }
    database->acquire()->execute("insert into t values (2)");
    // Only the second insert was committed; a later reader sees it alone.
    EXPECT_EQ(RawConnection(file).rows("select x from t"), (std::vector<std::vector<testing::Cell>>{{"2"}}));
    auto connection = database->acquire();
    EXPECT_FALSE(connection->inTransaction());
}

TEST(DatabasePool, TransactionNeitherCommittedNorRolledBackIsRolledBack) {
    TempDir dir;
    const std::string file = dir.file("tx2.db");
    RawConnection(file).run("create table t(x)");
    auto database = sqlite::Database::open(file);
    {
        auto transaction = database->begin();
        transaction.execute("insert into t values (1)");
    }
    {
        auto transaction = database->begin();
        transaction.execute("insert into t values (2)");
        transaction.commit();
    }
    EXPECT_EQ(RawConnection(file).rows("select x from t"), (std::vector<std::vector<testing::Cell>>{{"2"}}));
}

TEST(DatabasePool, TransactionsTakeTheWriteLockWhenTheyBegin) {
    TempDir dir;
    const std::string file = dir.file("immediate.db");
    RawConnection other(file, 0ms);
    other.run("create table t(x)");
    auto database = sqlite::Database::open(file);
    {
        auto transaction = database->begin();
        EXPECT_EQ(other.tryRun("BEGIN IMMEDIATE"), SQLITE_BUSY) << "the write lock is taken before any write";
    }
    EXPECT_EQ(other.tryRun("BEGIN IMMEDIATE; COMMIT;"), SQLITE_OK) << "and let go with the transaction";
}

TEST(DatabasePool, DataVersionChangesWithEveryCommitAndOnlyThen) {
    TempDir dir;
    const std::string file = dir.file("version.db");
    RawConnection other(file);
    other.run("create table t(x); insert into t values (1)");
    auto database = sqlite::Database::open(file);

    std::int64_t version = database->dataVersion();
    EXPECT_EQ(database->dataVersion(), version);
    other.run("update t set x = 1");
    EXPECT_EQ(database->dataVersion(), version) << "a write of the same value changes nothing";

    other.run("update t set x = 2");
    std::int64_t afterOther = database->dataVersion();
    EXPECT_NE(afterOther, version) << "another connection's commit";

    database->acquire()->execute("update t set x = 3");
    EXPECT_NE(database->dataVersion(), afterOther) << "a commit on one of the pool's own connections";

    database->close();
    EXPECT_THROW(database->dataVersion(), sqlite::Error);
    EXPECT_EQ(database->openConnections(), 0u) << "the version's own connection is closed too";
}

TEST(DatabasePool, ConnectionsAreSerializedReadWriteAndTakeUriNames) {
    TempDir dir;
    const std::string file = dir.file("settings.db");
    auto database = sqlite::Database::open(file);
    auto connection = database->acquire();
    EXPECT_NE(sqlite3_db_mutex(connection->handle()), nullptr) << "serialized threading mode";
    EXPECT_EQ(sqlite3_db_readonly(connection->handle(), "main"), 0);

    auto uri = sqlite::Database::open("file:" + file + "?mode=ro");
    auto uriConnection = uri->acquire();
    EXPECT_EQ(sqlite3_db_readonly(uriConnection->handle(), "main"), 1) << "the name was read as a URI";
}

// A statement that would go on for good, ended from another thread by the
// handle's interrupt. The lock wait is far longer than any test runs, so
// only the interrupt can end it.
struct RunningStatement {
    const char* name;
    std::function<void(sqlite::Database&)> run;
    bool lockHeldElsewhere;
    friend void PrintTo(const RunningStatement& c, std::ostream* out) { *out << c.name; }
};

class DatabaseInterrupt : public ::testing::TestWithParam<RunningStatement> {};

TEST_P(DatabaseInterrupt, EndsTheRunningStatementAtOnce) {
    TempDir dir;
    const std::string file = dir.file("interrupt.db");
    RawConnection other(file);
    other.run("create table t(x); insert into t values (1)");
    if (GetParam().lockHeldElsewhere) other.run("BEGIN EXCLUSIVE; insert into t values (2)");
    auto database = sqlite::Database::open(file, 10min);

    std::future<std::string> outcome = std::async(std::launch::async, [&] {
        try {
            GetParam().run(*database);
            return std::string("finished");
        } catch (const sqlite::Error& error) {
            return std::string(error.what());
        }
    });
    // Room for the statement to start; one that starts after the interrupt
    // must end as well.
    EXPECT_EQ(outcome.wait_for(300ms), std::future_status::timeout) << outcome.get();
    database->interrupt();
    ASSERT_EQ(outcome.wait_for(60s), std::future_status::ready) << "the statement ran on";
    EXPECT_NE(outcome.get(), "finished");
    if (GetParam().lockHeldElsewhere) other.run("ROLLBACK");
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DatabaseInterrupt,
    ::testing::Values(RunningStatement{"WaitingForAnotherProcessLock",
                                       [](sqlite::Database& d) { d.acquire()->execute("select * from t"); }, true},
                      RunningStatement{"LongQuery",
                                       [](sqlite::Database& d) {
                                           d.acquire()->execute(
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                               "SELECT count(*) FROM n");
                                       },
                                       false},
                      RunningStatement{"DataVersionWaitingForAnotherProcessLock",
                                       [](sqlite::Database& d) { d.dataVersion(); }, true},
                      // A bulk read holds its connection's lock for all its
                      // calls; the interrupt must still get through.
                      RunningStatement{"HeldWhileWaitingForAnotherProcessLock",
                                       [](sqlite::Database& d) {
                                           auto connection = d.acquire();
                                           const sqlite::ConnectionHold held(*connection);
                                           connection->execute("select * from t");
                                       },
                                       true},
                      RunningStatement{"HeldLongQuery",
                                       [](sqlite::Database& d) {
                                           auto connection = d.acquire();
                                           const sqlite::ConnectionHold held(*connection);
                                           connection->execute(
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                               "SELECT count(*) FROM n");
                                       },
                                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabasePool, AfterAnInterruptEveryLaterStatementFailsAtOnceWithoutWaitingForALock) {
    TempDir dir;
    const std::string file = dir.file("interrupted.db");
    RawConnection other(file);
    other.run("create table t(x)");
    auto database = sqlite::Database::open(file, 10min);
    auto takenBefore = database->acquire();
    sqlite::Statement preparedBefore(*takenBefore, "select count(*) from t");
    database->ping();  // leaves an idle connection

    database->interrupt();
    other.run("BEGIN EXCLUSIVE; insert into t values (1)");
    EXPECT_THROW(preparedBefore.step(), sqlite::Error) << "a statement prepared before waits for no lock";
    const auto failsInterrupted = [](auto&& run) {
        try {
            run();
            ADD_FAILURE() << "ran on an interrupted handle";
        } catch (const sqlite::Error& error) {
            EXPECT_STREQ(error.what(), "interrupted (9)");
        }
    };
    failsInterrupted([&] { takenBefore->execute("select 1"); });
    failsInterrupted([&] { database->acquire()->execute("select 1"); });  // the idle one
    failsInterrupted([&] {
        auto idle = database->acquire();
        database->begin();  // on a connection opened after
    });
    failsInterrupted([&] { database->dataVersion(); });  // the version's own, opened after
    other.run("ROLLBACK");
}

}  // namespace
}  // namespace velmarin
