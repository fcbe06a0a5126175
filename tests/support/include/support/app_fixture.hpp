#pragma once
// A fresh approval store, or a fresh App with the stand-in dialogs, in a
// fresh working directory with the log captured, plus helpers to make
// database files for them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "review/store/approval_store.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/stand_in_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {

// Has app connect path as the page does when the process was asked to open
// it; answers whether it connected.
inline bool openAsRequested(App& app, const std::string& path) {
    app.requestOpen(path);
    return *app.TakeOpenRequest().text == R"({"connected":true,"restored":false})";
}

// A fresh working directory with the log captured, and helpers to make
// database files in it and read them back.
class DatabaseFixture : public ::testing::Test {
protected:
    // Makes a database file in the test's folder by running sql on it, and
    // answers its path.
    std::string makeDatabase(const std::string& name, const std::string& sql) {
        std::string file = dir.file(name);
        RawConnection(file).run(sql);
        return file;
    }

    std::vector<std::vector<Cell>> read(const std::string& file, const std::string& sql) {
        return RawConnection(file).rows(sql);
    }

    // The first column of the rows of sql on file, NULL as "NULL".
    std::vector<std::string> column(const std::string& file, const std::string& sql) {
        std::vector<std::string> values;
        for (const auto& row : read(file, sql)) values.push_back(row[0].value_or("NULL"));
        return values;
    }

    // Whether another connection can take the write lock of file at once:
    // nothing holds a write transaction open on it.
    static bool writeLockIsFree(const std::string& file) {
        return RawConnection(file, std::chrono::milliseconds{0}).tryRun("BEGIN IMMEDIATE; ROLLBACK;") == 0;
    }

    // Runs operation, which should fail, and answers the failure's text; a
    // failure that is not an OperationFailed, or none, fails the test.
    static std::string failureOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const OperationFailed& failure) {
            return failure.what();
        } catch (const std::exception& other) {
            ADD_FAILURE() << "not an OperationFailed: " << other.what();
            return {};
        }
        ADD_FAILURE() << "the operation did not fail";
        return {};
    }

    TempDir dir;
    WorkingDirectory workingDirectory{dir.path()};
    LogCapture log;
};

// A fresh approval store.
class StoreFixture : public DatabaseFixture {
protected:
    // Makes a database file and connects the store to it, expecting success.
    std::string connectTo(const std::string& name, const std::string& sql) {
        std::string file = makeDatabase(name, sql);
        EXPECT_NO_THROW(store.connect(file));
        log.clear();
        return file;
    }

    // The JSON text of each listing.
    std::string pending() { return *store.pendingQueries().text; }
    std::string approved() { return *store.approvedQueries().text; }

    ApprovalStore store;
};

// A target database for previews: 100 rows of t, three of them with
// children that a DELETE of t removes by cascade.
inline constexpr const char* kOrdersTarget = R"sql(
    CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);
    CREATE TABLE child(id INTEGER PRIMARY KEY, t_id REFERENCES t(id) ON DELETE CASCADE);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) INSERT INTO t SELECT i, 'n' || i FROM n;
    INSERT INTO child VALUES (1, 1), (2, 1), (3, 2);
)sql";

// A fresh App, started with the stand-in dialogs.
class AppFixture : public DatabaseFixture {
protected:
    AppFixture() { app.startup(dialogs); }

    // Makes a database file and has App connect it as the page does when
    // the process was asked to open it, expecting success.
    std::string connectTo(const std::string& name, const std::string& sql) {
        std::string file = makeDatabase(name, sql);
        EXPECT_TRUE(openAsRequested(app, file));
        log.clear();
        return file;
    }

    // The JSON text of each listing.
    std::string pending() { return *app.GetPendingQueries().text; }
    std::string approved() { return *app.GetApprovedQueries().text; }

    // Waits until App has told the page that the listings it answered from
    // the first rows of the file can be listed whole; false after a while.
    bool waitUntilListingsWhole() {
        for (std::size_t told = 1; dialogs.waitUntilTold(told); ++told)
            if (dialogs.pageEvents()[told - 1].event == "listingsWhole") return true;
        return false;
    }

    StandInDialogs dialogs;
    // Remembers its files, and logs its decisions, in the test's folder.
    App app{dir.path() / "state", dir.file("decisions.sqlite")};
};

// A table of the usual shape with the given rows, e.g. "('1', 'q', 0), ...".
inline std::string approvalTable(const std::string& values) {
    std::string sql = "CREATE TABLE Approval (id, query, approved);";
    if (!values.empty()) sql += "INSERT INTO Approval VALUES " + values + ";";
    return sql;
}

}  // namespace velmarin::testing
