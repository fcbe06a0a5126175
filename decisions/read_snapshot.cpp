#include "read_snapshot.hpp"

#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {

ReadSnapshot::ReadSnapshot(sqlite::Connection& connection) : connection_(connection) {
    connection_.execute("BEGIN");
}

ReadSnapshot::~ReadSnapshot() {
    rollbackQuietly(connection_);
}

}  // namespace velmarin::decisions
