#include "decisions/verification.hpp"

#include <optional>
#include <string>

#include "decisions/decision_log.hpp"
#include "entry_row.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

// Every entry of both forms, oldest first: a form 1 entry with its own
// fields, a form 2 entry with its batch's (NULL, which cannot be read, when
// the batch is missing), its hashes as their bytes and its prev_hash empty.
// Then the entry's form, its batch's number, its batch's first and last
// seq and the entry an undo batch takes back (0 for any other).
constexpr const char* kEveryEntry =
    "SELECT d.seq, d.time_ms, d.user_name, d.host_name, d.action, d.batch_id, d.file_path, d.row_id_class, "
    "d.row_id, d.query, d.query_sha256, d.reason, d.app_version, d.prev_hash, d.entry_hash, 1, 0, 0, 0, 0 "
    "FROM decision_v1 d "
    "UNION ALL "
    "SELECT e.seq, b.time_ms, b.user_name, b.host_name, b.action, b.batch_id, b.file_path, e.row_id_class, "
    "e.row_id, e.query, e.query_sha256, b.reason, b.app_version, '', e.entry_hash, 2, e.batch_no, b.first_seq, "
    "b.last_seq, coalesce(b.undoes, 0) FROM decision_entry e LEFT JOIN decision_batch b ON b.batch_no = e.batch_no "
    "ORDER BY 1";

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
            batchDigest_ = digester_.batchDigest({row.batchId.view(), firstSeq, lastSeq, row.timeMs, row.user.view(),
                                                  row.host.view(), row.action.view(), row.filePath.view(),
                                                  row.reason.view(), row.appVersion.view(), undoes});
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
        sqlite::Statement statement(connection, kEveryEntry);
        ChainHasher form1;
        Form2Checker form2;
        EntryRow row;
        ChainState chain;
        Digest hash{};
        while (statement.step()) {
            Fault fault = Fault::None;
            std::int64_t form = 0, batchNo = 0, firstSeq = 0, lastSeq = 0, undoes = 0;
            try {
                row.read(statement);
                statement.scanColumn(kEntryColumnCount, form);
                statement.scanColumn(kEntryColumnCount + 1, batchNo);
                statement.scanColumn(kEntryColumnCount + 2, firstSeq);
                statement.scanColumn(kEntryColumnCount + 3, lastSeq);
                statement.scanColumn(kEntryColumnCount + 4, undoes);
                fault = form == 1 ? faultOfForm1(row, chain, form1)
                                  : form2.faultOf(row, batchNo, firstSeq, lastSeq, undoes, chain, hash);
            } catch (const sqlite::ScanError&) {
                fault = Fault::Unreadable;
            }
            // A row whose seq could not be read is named by the one it should
            // have had.
            if (fault != Fault::None)
                return Verification{fault, 0, fault == Fault::Unreadable ? chain.seq + 1 : row.seq};
            chain.seq = row.seq;
            chain.timeMs = row.timeMs;
            chain.digestForm = form == 2;
            if (form == 2)
                chain.digest = hash;
            else
                chain.hex = row.entryHash.view();
        }
        return Verification{Fault::None, chain.seq, 0};
    });
}

}  // namespace velmarin::decisions
