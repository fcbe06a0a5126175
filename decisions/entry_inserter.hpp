#pragma once
// The insert of a batch's entries, the hot loop of a bulk action: one
// prepared statement, the fields the batch shares bound once, each row's
// fields bound in place without copies, the hash texts reused from row to
// row.

#include <cstdint>
#include <string>
#include <string_view>

#include "decisions/chain.hpp"
#include "decisions/entry.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

class EntryInserter {
public:
    // Entries continue the chain from prevHash, all at timeMs. header and
    // batchId must outlive the object. Throws sqlite::Error.
    EntryInserter(sqlite::Connection& connection, const BatchHeader& header, std::string_view batchId,
                  std::int64_t timeMs, std::string prevHash);

    // Inserts row as entry seq, chained to the one inserted before. Throws
    // sqlite::Error.
    void insert(std::int64_t seq, const DecidedRow& row);

    // The last entry's hash (the one the chain continued from before any
    // insert).
    const std::string& lastHash() const noexcept { return prevHash_; }

private:
    sqlite::Statement statement_;
    ChainedFields fields_;
    ChainHasher hasher_;
    std::string prevHash_;
    std::string entryHash_;
    std::string queryHash_;
};

}  // namespace velmarin::decisions
