// The one error text of the database layer, built from SQLite's result code
// and the failing connection's message.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "sqlite/connection.hpp"
#include "sqlite/error.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

struct TextCase {
    int code;
    const char* message;
    std::string expected;
    // Test names show the code and message, not their bytes.
    friend void PrintTo(const TextCase& c, std::ostream* out) {
        *out << c.code << ' ' << (c.message ? ::testing::PrintToString(c.message) : "without a message");
    }
};

class ErrorTextRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextRule, BuildsTheText) {
    EXPECT_EQ(sqlite::errorText(GetParam().code, GetParam().message), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorTextRule,
    ::testing::Values(
        // The connection's message is added after ": " only when it says more.
        TextCase{SQLITE_ERROR, "no such table: Approval", "SQL logic error: no such table: Approval (1)"},
        TextCase{SQLITE_NOTADB, "file is not a database", "file is not a database (26)"},
        TextCase{SQLITE_CANTOPEN, "unable to open database file", "unable to open database file (14)"},
        TextCase{SQLITE_CANTOPEN, nullptr, "unable to open database file (14)"},
        // Plain busy, and only plain busy, carries the marker.
        TextCase{SQLITE_BUSY, "database is locked", "database is locked (5) (SQLITE_BUSY)"},
        TextCase{SQLITE_BUSY_SNAPSHOT, "database is locked", "database is locked (517)"},
        // Extended codes keep their generic text and show in full.
        TextCase{SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: t.x",
                 "constraint failed: UNIQUE constraint failed: t.x (2067)"},
        TextCase{SQLITE_READONLY, "attempt to write a readonly database", "attempt to write a readonly database (8)"}));

struct FailureCase {
    std::string name;
    // Makes the situation in dir and answers the path to open.
    std::function<std::string(const testing::TempDir&)> prepare;
    std::vector<std::string> statements;  // run in order after the open
    std::string expected;
    // Test names show the case, not its bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class ConnectionFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ConnectionFailures, ReportTheRuleText) {
    testing::TempDir dir;
    const FailureCase& c = GetParam();
    std::string path = c.prepare(dir);
    try {
        sqlite::Connection connection(path, sqlite::kBusyTimeout);
        for (const std::string& sql : c.statements) connection.execute(sql);
        FAIL() << "expected a failure";
    } catch (const sqlite::Error& error) {
        EXPECT_EQ(error.what(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionFailures,
                         ::testing::Values(FailureCase{"Folder",
                                                       [](const testing::TempDir& d) { return d.path().string(); },
                                                       {"select 1"},
                                                       "unable to open database file (14)"},
                                           FailureCase{"MissingFolder",
                                                       [](const testing::TempDir& d) { return d.file("nowhere/x.db"); },
                                                       {"select 1"},
                                                       "unable to open database file (14)"},
                                           FailureCase{"NotADatabase",
                                                       [](const testing::TempDir& d) {
                                                           std::ofstream(d.file("notes.db"))
                                                               << "just some text, not a database file at all\n";
                                                           return d.file("notes.db");
                                                       },
                                                       {"select * from sqlite_master"},
                                                       "file is not a database (26)"},
                                           FailureCase{"MissingTable",
                                                       [](const testing::TempDir& d) { return d.file("empty.db"); },
                                                       {"select id from Approval"},
                                                       "SQL logic error: no such table: Approval (1)"},
                                           // Extended result codes are on for every connection.
                                           FailureCase{"ExtendedCode",
                                                       [](const testing::TempDir& d) { return d.file("unique.db"); },
                                                       {"create table t(x unique)", "insert into t values (1)",
                                                        "insert into t values (1)"},
                                                       "constraint failed: UNIQUE constraint failed: t.x (2067)"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
