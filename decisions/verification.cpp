#include "decisions/verification.hpp"

#include <string>

#include "decisions/decision_log.hpp"
#include "entry_row.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// The first fault of row, which follows an entry with seq previousSeq, time
// previousTimeMs and hash previousHash.
Fault faultOf(const EntryRow& row, std::int64_t previousSeq, std::int64_t previousTimeMs, std::string_view previousHash,
              ChainHasher& hasher) {
    if (row.seq != previousSeq + 1) return Fault::SequenceGap;
    if (row.prevHash.view() != previousHash) return Fault::ChainBroken;
    if (!actionOfWord(row.action.view()) || !idClassOfWord(row.idClass.view())) return Fault::Unreadable;
    if (hasher.queryHash(row.query.view()) != row.querySha256.view()) return Fault::QueryChanged;
    if (hasher.entryHash(row.prevHash.view(), row.chained()) != row.entryHash.view()) return Fault::EntryChanged;
    if (row.timeMs < previousTimeMs) return Fault::TimeBackwards;
    return Fault::None;
}

}  // namespace

std::string_view faultWord(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::SequenceGap:
            return "sequence-gap";
        case Fault::ChainBroken:
            return "chain-broken";
        case Fault::QueryChanged:
            return "query-changed";
        case Fault::EntryChanged:
            return "entry-changed";
        case Fault::TimeBackwards:
            return "time-backwards";
        case Fault::Unreadable:
            return "unreadable";
    }
    return "unreadable";
}

std::ostream& operator<<(std::ostream& out, Fault fault) {
    return out << faultWord(fault);
}

Verification verify(DecisionLog& log) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        sqlite::Statement statement(connection,
                                    std::string("SELECT ") + kEntryColumns + " FROM decision d ORDER BY d.seq");
        ChainHasher hasher;
        EntryRow row;
        std::int64_t previousSeq = 0;
        std::int64_t previousTimeMs = 0;
        std::string previousHash(kGenesisHash);
        while (statement.step()) {
            Fault fault = Fault::None;
            try {
                row.read(statement);
                fault = faultOf(row, previousSeq, previousTimeMs, previousHash, hasher);
            } catch (const sqlite::ScanError&) {
                fault = Fault::Unreadable;
            }
            // A row whose seq could not be read is named by the one it should
            // have had.
            if (fault != Fault::None)
                return Verification{fault, 0, fault == Fault::Unreadable ? previousSeq + 1 : row.seq};
            previousSeq = row.seq;
            previousTimeMs = row.timeMs;
            previousHash = row.entryHash.view();
        }
        return Verification{Fault::None, previousSeq, 0};
    });
}

}  // namespace velmarin::decisions
