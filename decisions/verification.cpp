#include "decisions/verification.hpp"

#include <sqlite3.h>

#include <optional>
#include <string>

#include "decisions/decision_log.hpp"
#include "entry_row.hpp"
#include "file_check.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// Every entry of both forms, oldest first: a form 1 entry with its own
// fields, a form 2 entry with its batch's (NULL, which cannot be read, when
// the batch is missing), its hashes as their bytes and its prev_hash empty.
// Then the entry's form, its batch's number, its batch's first and last
// seq, the entry an undo batch takes back (0 for any other) and the
// preview its batch was decided with (NULLs for none).
constexpr const char* kEveryEntry =
    "SELECT d.seq, d.time_ms, d.user_name, d.host_name, d.action, d.batch_id, d.file_path, d.row_id_class, "
    "d.row_id, d.query, d.query_sha256, d.reason, d.app_version, d.prev_hash, d.entry_hash, 1, 0, 0, 0, 0, "
    "NULL, NULL, NULL, NULL "
    "FROM decision_v1 d "
    "UNION ALL "
    "SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, "
    "e.row_id, e.query, e.query_sha256, b.reason, b.app_version, '', e.entry_hash, 2, e.batch_no, b.first_seq, "
    "b.last_seq, coalesce(b.undoes, 0), x.target_path, x.target_data_version, x.target_modified_ns, x.facts "
    "FROM decision_entry e LEFT JOIN decision_batch b ON b.batch_no = e.batch_no "
    "LEFT JOIN batch_effect x ON x.batch_no = e.batch_no "
    "ORDER BY 1";

// Where the batch's preview is in a row of kEveryEntry.
constexpr int kEffectColumn = kEntryColumnCount + 5;

// Where the chain stands after the entries checked so far.
struct ChainState {
    std::int64_t seq = 0;
    std::int64_t timeMs = 0;
    // The last entry's hash: hex digits after a form 1 entry, bytes after a
    // form 2 one.
    bool digestForm = false;
    std::string hex{kGenesisHash};
    Digest digest{};

    std::string asHex() const { return digestForm ? hexOfDigest(digest) : hex; }
    Digest asDigest() const { return digestForm ? digest : digestOfHex(hex).value_or(Digest{}); }
};

// The first fault of a form 1 row.
Fault faultOfForm1(const EntryRow& row, const ChainState& previous, ChainHasher& hasher) {
    if (row.seq != previous.seq + 1) return Fault::SequenceGap;
    if (row.prevHash.view() != previous.asHex()) return Fault::ChainBroken;
    if (!actionOfWord(row.action.view()) || !idClassOfWord(row.idClass.view())) return Fault::Unreadable;
    if (hasher.queryHash(row.query.view()) != row.querySha256.view()) return Fault::QueryChanged;
    if (hasher.entryHash(row.prevHash.view(), row.chained()) != row.entryHash.view()) return Fault::EntryChanged;
    if (row.timeMs < previous.timeMs) return Fault::TimeBackwards;
    return Fault::None;
}

// The digests of form 2 rows, the batch's reused while its entries follow
// one another.
class Form2Checker {
public:
    // The first fault of a form 2 row of batch batchNo (whose first and
    // last seq are given); on none, hash holds its hash.
    Fault faultOf(const EntryRow& row, std::int64_t batchNo, std::int64_t firstSeq, std::int64_t lastSeq,
                  std::int64_t undoes, const ChainState& previous, Digest& hash) {
        if (row.seq != previous.seq + 1) return Fault::SequenceGap;
        const std::optional<IdClass> idClass = idClassOfWord(row.idClass.view());
        if (!actionOfWord(row.action.view()) || !idClass) return Fault::Unreadable;
        EntryFields fields;
        digester_.queryDigest(row.query.view(), fields.querySha256);
        if (bytesOf(fields.querySha256) != row.querySha256.view()) return Fault::QueryChanged;
        if (batchNo != batchNo_ || batchNo_ == 0) {
            batchNo_ = batchNo;
            batchDigest_ =
                digester_.batchDigest({row.batchId.view(), firstSeq, lastSeq, row.timeMs, row.user.view(),
                                       row.host.view(), row.action.view(), row.filePath.view(), row.reason.view(),
                                       row.appVersion.view(), undoes, row.effect ? &*row.effect : nullptr});
        }
        fields.seq = row.seq;
        fields.batchDigest = batchDigest_;
        fields.idClass = *idClass;
        fields.idBytes = row.idBytes.view();
        digester_.entryHash(previous.asDigest(), fields, hash);
        if (bytesOf(hash) != row.entryHash.view()) return Fault::EntryChanged;
        if (row.timeMs < previous.timeMs) return Fault::TimeBackwards;
        return Fault::None;
    }

private:
    EntryDigester digester_;
    std::int64_t batchNo_ = 0;
    Digest batchDigest_{};
};

Verification faultAt(Fault fault, std::int64_t seq) {
    Verification found;
    found.fault = fault;
    found.firstBadSeq = seq;
    return found;
}

// The batch the walk is in, to tell when it ends whether it held every
// entry it declares.
struct OpenBatch {
    std::int64_t batchNo = 0;
    std::int64_t lastSeq = 0;
    std::int64_t lastSeenSeq = 0;

    // The first seq the batch declares and the log lacks, or 0.
    std::int64_t firstMissing() const { return batchNo != 0 && lastSeenSeq < lastSeq ? lastSeenSeq + 1 : 0; }
};

// The first seq of a batch that declares entries past lastSeq, the last
// entry the log holds, or 0: the last entries of the log were removed, and
// with them perhaps the whole of a batch, whose row is left.
std::int64_t firstMissingPast(sqlite::Connection& connection, std::int64_t lastSeq) {
    sqlite::Statement statement(connection,
                                "SELECT min(max(first_seq, ?1 + 1)) FROM decision_batch WHERE last_seq > ?1");
    statement.bindInteger(1, lastSeq);
    std::int64_t first = 0;
    if (statement.step() && sqlite3_column_type(statement.handle(), 0) != SQLITE_NULL) statement.scan(first);
    return first;
}

std::int64_t entriesOfUnknownOutcome(sqlite::Connection& connection) {
    sqlite::Statement statement(connection,
                                "SELECT coalesce(sum(b.last_seq - b.first_seq + 1), 0) FROM decision_batch b "
                                "JOIN batch_outcome o ON o.batch_id = b.batch_id WHERE o.outcome = 'unknown'");
    std::int64_t count = 0;
    if (statement.step()) statement.scan(count);
    return count;
}

// Walks every entry in order, as the chain links them.
Verification walkChain(sqlite::Connection& connection) {
    sqlite::Statement statement(connection, kEveryEntry);
    ChainHasher form1;
    Form2Checker form2;
    EntryRow row;
    ChainState chain;
    OpenBatch batch;
    Digest hash{};
    while (statement.step()) {
        Fault fault = Fault::None;
        std::int64_t form = 0, batchNo = 0, firstSeq = 0, lastSeq = 0, undoes = 0;
        // A batch left for another before its last entry lacks the rest.
        std::int64_t missing = 0;
        try {
            row.read(statement);
            statement.scanColumn(kEntryColumnCount, form);
            statement.scanColumn(kEntryColumnCount + 1, batchNo);
            statement.scanColumn(kEntryColumnCount + 2, firstSeq);
            statement.scanColumn(kEntryColumnCount + 3, lastSeq);
            statement.scanColumn(kEntryColumnCount + 4, undoes);
            row.readEffect(statement, kEffectColumn);
            if (batchNo != batch.batchNo) {
                missing = batch.firstMissing();
                batch = OpenBatch{batchNo, lastSeq, 0};
            }
            fault = form == 1 ? faultOfForm1(row, chain, form1)
                              : form2.faultOf(row, batchNo, firstSeq, lastSeq, undoes, chain, hash);
        } catch (const sqlite::ScanError&) {
            fault = Fault::Unreadable;
        }
        // An entry changed in itself is named for that; the gap that the
        // missing entries leave is named for the batch that lacks them.
        if (missing != 0 && (fault == Fault::None || fault == Fault::SequenceGap))
            return faultAt(Fault::BatchIncomplete, missing);
        // A row whose seq could not be read is named by the one it should
        // have had.
        if (fault != Fault::None) return faultAt(fault, fault == Fault::Unreadable ? chain.seq + 1 : row.seq);
        chain.seq = row.seq;
        chain.timeMs = row.timeMs;
        chain.digestForm = form == 2;
        batch.lastSeenSeq = row.seq;
        if (form == 2)
            chain.digest = hash;
        else
            chain.hex = row.entryHash.view();
    }
    if (const std::int64_t missing = batch.firstMissing()) return faultAt(Fault::BatchIncomplete, missing);
    if (const std::int64_t missing = firstMissingPast(connection, chain.seq))
        return faultAt(Fault::BatchIncomplete, missing);
    Verification whole;
    whole.count = chain.seq;
    return whole;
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
        case Fault::BatchIncomplete:
            return "batch-incomplete";
        case Fault::Damaged:
            return "damaged";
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
        // A damaged tree may hide entries from the walk below, or fail it
        // halfway: the file is checked first.
        if (std::optional<std::string> damage = damageOf(connection, FileCheck::Full)) {
            Verification damaged = faultAt(Fault::Damaged, 0);
            damaged.damage = std::move(*damage);
            return damaged;
        }
        Verification walked = walkChain(connection);
        if (walked.whole()) walked.unknownCount = entriesOfUnknownOutcome(connection);
        return walked;
    });
}

}  // namespace velmarin::decisions
