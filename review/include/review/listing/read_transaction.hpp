#pragma once
// One read transaction on a connection: every statement run on it while it
// is open reads the file as it was at its first read, whatever another
// program commits meanwhile. A listing reads its rows and the table's row
// count in one, so that the count tells of the very rows it listed.

#include <cstdint>

#include "sqlite/connection.hpp"

namespace velmarin {

// What a listing read of the table in its transaction, besides its rows.
struct TableSnapshot {
    std::int64_t rows = 0;           // count(*) of the whole table, every kind
    std::int64_t schemaVersion = 0;  // PRAGMA schema_version
};

class ReadTransaction {
public:
    // Begins it (a deferred BEGIN: it reads, and takes no write lock).
    // Throws sqlite::Error.
    explicit ReadTransaction(sqlite::Connection& connection);
    // Ends it; a connection left inside it is closed by its pool.
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // The table's row count and the schema version, as of this transaction.
    // Throws sqlite::Error.
    TableSnapshot snapshot();

private:
    sqlite::Connection& connection_;
};

}  // namespace velmarin
