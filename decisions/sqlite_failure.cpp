#include "sqlite_failure.hpp"

#include <sqlite3.h>

#include <cerrno>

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
        case SQLITE_FULL:
            return {LogFailure::DiskFull, error.what()};
        case SQLITE_IOERR:
            // A write or a growth of the WAL's index that found no room
            // reports an I/O error; the system's own error tells why.
            if (sqlite3_system_errno(connection.handle()) == ENOSPC) return {LogFailure::DiskFull, error.what()};
            return {LogFailure::Other, error.what()};
        default:
            return {LogFailure::Other, error.what()};
    }
}

void rollbackQuietly(sqlite::Connection& connection) noexcept {
    if (connection.inTransaction()) sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace velmarin::decisions
