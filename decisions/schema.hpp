#pragma once
// The decision log's tables and their version.

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

// Checks the file's schema version and makes the tables of an empty file,
// in one writing transaction. Throws LogError (NewerVersion,
// NotADecisionLog) or sqlite::Error.
void prepareSchema(sqlite::Connection& connection);

// Throws LogError (NewerVersion) when the file's schema version is newer
// than this program's. Reads only the file's header.
void refuseNewerVersion(sqlite::Connection& connection);

}  // namespace velmarin::decisions
