#pragma once
// A fresh App in a fresh working directory, with the stand-in dialogs
// and the log captured, plus helpers to make database files for it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/stand_in_dialogs.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {

class AppFixture : public ::testing::Test {
protected:
    AppFixture() { app.startup(dialogs); }

    // Makes a database file in the test's folder by running sql on it, and
    // answers its path.
    std::string makeDatabase(const std::string& name, const std::string& sql) {
        std::string file = dir.file(name);
        RawConnection(file).run(sql);
        return file;
    }

    // Makes a database file and connects App to it, expecting success.
    std::string connectTo(const std::string& name, const std::string& sql) {
        std::string file = makeDatabase(name, sql);
        EXPECT_TRUE(app.connectDB(file));
        log.clear();
        return file;
    }

    std::vector<std::vector<Cell>> read(const std::string& file, const std::string& sql) {
        return RawConnection(file).rows(sql);
    }

    // The JSON text of each listing.
    std::string pending() { return *app.GetPendingQueries().text; }
    std::string approved() { return *app.GetApprovedQueries().text; }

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
    StandInDialogs dialogs;
    LogCapture log;
    App app;
};

// A table of the usual shape with the given rows, e.g. "('1', 'q', 0), ...".
inline std::string approvalTable(const std::string& values) {
    std::string sql = "CREATE TABLE Approval (id, query, approved);";
    if (!values.empty()) sql += "INSERT INTO Approval VALUES " + values + ";";
    return sql;
}

}  // namespace velmarin::testing
