#include "sqlite_failure.hpp"

#include <sqlite3.h>

#include "sqlite/connection.hpp"

namespace velmarin::decisions {

LogError logErrorOf(sqlite::Connection& connection, const sqlite::Error& error) {
    switch (sqlite3_errcode(connection.handle()) & 0xFF) {
        case SQLITE_NOTADB:
            return {LogFailure::NotADatabase, error.what()};
        case SQLITE_CORRUPT:
            return {LogFailure::Damaged, error.what()};
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return {LogFailure::ReadOnly, error.what()};
        case SQLITE_CANTOPEN:
            return {LogFailure::CannotOpen, error.what()};
        default:
            return {LogFailure::Other, error.what()};
    }
}

void rollbackQuietly(sqlite::Connection& connection) noexcept {
    if (connection.inTransaction()) sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace velmarin::decisions
