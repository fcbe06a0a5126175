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

// Throws LogError when the file was written by a newer version of the
// program (NewerVersion) or is a database of another program
// (NotADecisionLog). Writes nothing.
void refuseOtherFiles(sqlite::Connection& connection);

}  // namespace velmarin::decisions
