// Reading a row into fields: a column that cannot be read throws ScanError,
// itself a database Error, with the column and the reason; the columns
// before it are read, and the statement steps on to the next row.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sqlite/database.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

struct ScanCase {
    std::string name;
    std::string row;      // SQL values for (id, query, approved), in a table without declared types
    std::string failure;  // the ScanError's text; empty when the row reads
    std::string id;       // read before the failing column, if any
    // Test names show the case, not its bytes.
    friend void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }
};

class StatementScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(StatementScan, ThrowsTheFailingColumnAndStepsOn) {
    const ScanCase& c = GetParam();
    testing::TempDir dir;
    auto database = sqlite::Database::open(dir.file("scan.db"));
    sqlite::PooledConnection connection = database->acquire();
    connection->execute("CREATE TABLE t (id, query, approved)");
    connection->execute("INSERT INTO t VALUES " + c.row + ", ('next', 'q', 1)");
    sqlite::Statement statement(*connection, "SELECT id, query, approved FROM t ORDER BY rowid");

    ASSERT_TRUE(statement.step());
    sqlite::ColumnText id, query;
    std::int64_t approved = -1;
    if (c.failure.empty()) {
        EXPECT_NO_THROW(statement.scan(id, query, approved));
    } else {
        try {
            statement.scan(id, query, approved);
            ADD_FAILURE() << "the row was read";
        } catch (const sqlite::ScanError& failure) {
            EXPECT_EQ(failure.what(), c.failure);
        }
    }
    EXPECT_EQ(id.view(), c.id);

    ASSERT_TRUE(statement.step());
    statement.scan(id, query, approved);
    EXPECT_EQ(id.view(), "next");
    EXPECT_EQ(approved, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementScan,
    ::testing::Values(ScanCase{"Reads", "('7', 'q', '0')", "", "7"},
                      ScanCase{"NullId", "(NULL, 'q', 0)", R"(column index 0, name "id": NULL cannot be read as text)",
                               ""},
                      ScanCase{"NullApproved", "('7', 'q', NULL)",
                               R"(column index 2, name "approved": NULL cannot be read as an integer)", "7"},
                      ScanCase{"FractionApproved", "('7', 'q', 1.5)",
                               R"(column index 2, name "approved": "1.5" is not a whole number)", "7"},
                      ScanCase{"HugeApproved", "('7', 'q', '99999999999999999999')",
                               R"(column index 2, name "approved": "99999999999999999999" is outside the signed )"
                               R"(64-bit integer range)",
                               "7"}),
    [](const auto& info) { return info.param.name; });

TEST(StatementScanError, IsADatabaseError) {
    testing::TempDir dir;
    auto database = sqlite::Database::open(dir.file("scan.db"));
    sqlite::PooledConnection connection = database->acquire();
    sqlite::Statement statement(*connection, "SELECT NULL");
    ASSERT_TRUE(statement.step());
    std::int64_t value = 0;
    // Callers that report every database failure alike still catch it.
    EXPECT_THROW(statement.scanColumn(0, value), sqlite::Error);
}

}  // namespace
}  // namespace velmarin
