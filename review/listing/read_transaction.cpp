#include "review/listing/read_transaction.hpp"

#include "sqlite/statement.hpp"

namespace velmarin {
namespace {

std::int64_t integerOf(sqlite::Connection& connection, const char* sql) {
    sqlite::Statement statement(connection, sql);
    std::int64_t value = 0;
    if (statement.step()) statement.scanColumn(0, value);
    return value;
}

}  // namespace

ReadTransaction::ReadTransaction(sqlite::Connection& connection) : connection_(connection) {
    connection_.execute("BEGIN");
}

ReadTransaction::~ReadTransaction() {
    try {
        if (connection_.inTransaction()) connection_.execute("COMMIT");
    } catch (const sqlite::Error&) {
        // Nothing was written: the pool closes a connection still inside it.
    }
}

TableSnapshot ReadTransaction::snapshot() {
    return {integerOf(connection_, "SELECT count(*) FROM Approval"), integerOf(connection_, "PRAGMA schema_version")};
}

}  // namespace velmarin
