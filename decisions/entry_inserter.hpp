#pragma once
// The insert of a batch's entries, the hot loop of a bulk action: one
// prepared statement, the batch's number bound once, each row's fields
// bound in place without copies, its digests computed ahead on another
// thread (DigestPipeline).

#include <cstdint>
#include <span>

#include "decisions/chain.hpp"
#include "decisions/entry.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

// Inserts rows as the entries firstSeq, firstSeq + 1, ... of the batch
// batchNo, whose digest is batchDigest, chained from prevHash. Answers the
// last entry's hash. Throws sqlite::Error, or std::length_error for a row
// id too long to log.
Digest insertEntries(sqlite::Connection& connection, std::int64_t batchNo, const Digest& batchDigest,
                     const Digest& prevHash, std::int64_t firstSeq, std::span<const DecidedRow> rows);

}  // namespace velmarin::decisions
