// All the rows of a listing's kind written in one text, as the operations
// that answer every row at once are answered: each row as the file holds
// it, in the table's order, and "null" for none.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "review/listing/row_json.hpp"
#include "sqlite/database.hpp"
#include "sqlite/error.hpp"

namespace velmarin {
namespace {

class WholeRows : public ::testing::Test {
protected:
    WholeRows() {
        database->acquire()->execute("CREATE TABLE Approval (id, query, approved)");
        database->acquire()->execute(
            "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
            "SELECT x, 'SELECT * FROM t WHERE a = ' || x, x % 2 FROM n");
    }

    std::shared_ptr<sqlite::Database> database = sqlite::Database::open("file:/velmarin-whole-rows-test?vfs=memdb");
};

TEST_F(WholeRows, WritesTheRowsTheConditionSelectsInTheTablesOrder) {
    EXPECT_EQ(wholeRowsText(*database, "id < 3"), R"([{"id":"1","query":"SELECT * FROM t WHERE a = 1","approved":1},)"
                                                  R"({"id":"2","query":"SELECT * FROM t WHERE a = 2","approved":0}])");
    EXPECT_EQ(wholeRowsText(*database, "approved > 1"), "null");
    const nlohmann::json pending = nlohmann::json::parse(wholeRowsText(*database, "approved = 0"));
    ASSERT_EQ(pending.size(), 1500u);
    EXPECT_EQ(pending.front()["id"], "2");
    EXPECT_EQ(pending.back()["id"], "3000");
}

TEST_F(WholeRows, LeavesOutARowItCannotReadAndFailsOnAQueryThatFails) {
    database->acquire()->execute("INSERT INTO Approval VALUES (NULL, NULL, 0)");
    EXPECT_EQ(wholeRowsText(*database, "id IS NULL"), "null");
    EXPECT_THROW(wholeRowsText(*database, "no_such_column = 0"), sqlite::Error);
}

}  // namespace
}  // namespace velmarin
