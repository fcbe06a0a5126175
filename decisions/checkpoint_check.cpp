#include "decisions/checkpoint_check.hpp"

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// The hash of entry seq in hex, "" when there is no such entry; the first
// entry's predecessor, seq 0, has kGenesisHash.
std::string hashOfEntry(sqlite::Connection& connection, std::int64_t seq) {
    if (seq == 0) return std::string(kGenesisHash);
    sqlite::Statement statement(connection, "SELECT entry_hash FROM decision WHERE seq = ?1");
    statement.bindInteger(1, seq);
    sqlite::ColumnText hash;
    if (!statement.step()) return {};
    statement.scan(hash);
    return std::string(hash.view());
}

}  // namespace

CheckpointCheck checkAgainst(DecisionLog& log, const CheckpointFile& file, const SigningSetup& setup) {
    CheckpointCheck check;
    const Checkpoint& checkpoint = file.checkpoint;
    check.signedFile = file.signature.has_value();
    if (file.signature) {
        const SignatureCheck signature = checkSignature(file.signedText, *file.signature, setup);
        check.signatureChecked = signature != SignatureCheck::CannotCheck;
        if (signature == SignatureCheck::Bad) {
            check.verdict = CheckpointVerdict::BadSignature;
            return check;
        }
    }
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        check.logEntries = log.entryCount();
        if (checkpoint.applicationId != kApplicationId || checkpoint.logId != log.logId())
            check.verdict = CheckpointVerdict::OtherLog;
        else if (check.logEntries < checkpoint.entryCount)
            check.verdict = CheckpointVerdict::Shortened;
        else if (hashOfEntry(connection, checkpoint.entryCount) != checkpoint.entryHash)
            check.verdict = CheckpointVerdict::Rewritten;
        return check;
    });
}

}  // namespace velmarin::decisions
