#include "handles.hpp"

#include "sqlite/error.hpp"

namespace velmarin::preview {

StatementHandle prepareOwn(sqlite3* connection, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    StatementHandle handle(statement);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(connection, rc);
    return handle;
}

void runOwn(sqlite3* connection, std::string_view sql) {
    const StatementHandle statement = prepareOwn(connection, sql);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) throw sqlite::Error::fromConnection(connection, rc);
}

sqlite3_int64 integerOf(sqlite3* connection, std::string_view sql) {
    const StatementHandle statement = prepareOwn(connection, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) throw sqlite::Error::fromConnection(connection, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    return sqlite3_column_int64(statement.get(), 0);
}

}  // namespace velmarin::preview
