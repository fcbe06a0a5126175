#pragma once
// The decision log's tables and their version.

#include <string>

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

// Checks the file's schema version and makes the tables of an empty file,
// in one writing transaction. Throws LogError (NewerVersion,
// NotADecisionLog) or sqlite::Error.
void prepareSchema(sqlite::Connection& connection);

// Throws LogError when the file was written by a newer version of the
// program (NewerVersion) or is not a decision log (NotADecisionLog): marked
// with another program's application id, or holding other tables than a
// log of its version holds. An empty file passes. Only reads.
void refuseOtherFiles(sqlite::Connection& connection);

// The random id the log was given when it was made ("" when it has none).
// Throws sqlite::Error.
std::string logIdOf(sqlite::Connection& connection);

}  // namespace velmarin::decisions
