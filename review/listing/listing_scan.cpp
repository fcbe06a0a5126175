#include "review/listing/listing_scan.hpp"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <utility>

#include "log/log.hpp"
#include "review/rows/content_tag.hpp"
#include "review/rows/operation_failed.hpp"

namespace velmarin {
namespace {

// The columns each scanned row is read from; the key's follow.
enum Column { kId, kQuery, kApproved, kKind, kFirstKey };

decisions::IdClass idClassOf(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER:
            return decisions::IdClass::Integer;
        case SQLITE_FLOAT:
            return decisions::IdClass::Real;
        case SQLITE_TEXT:
            return decisions::IdClass::Text;
        default:
            return decisions::IdClass::Blob;
    }
}

// The current row's id and query as a listing shows them, read from the
// columns' values as they are for a row stored as nearly every row is (an
// INTEGER or TEXT id, a TEXT query, an INTEGER approved), else by the
// general column readers; false for a row those cannot read, which is
// logged. Each column is fetched once as a value and read from it without
// the connection's lock, which the column readers take for every call; the
// scan holds the connection.
class RowReader {
public:
    bool read(const sqlite::Statement& statement) {
        sqlite3_stmt* row = statement.handle();
        id_ = sqlite3_column_value(row, kId);
        approved_ = sqlite3_column_value(row, kApproved);
        sqlite3_value* query = sqlite3_column_value(row, kQuery);
        idClass_ = sqlite3_value_type(id_);
        if ((idClass_ == SQLITE_INTEGER || idClass_ == SQLITE_TEXT) && sqlite3_value_type(query) == SQLITE_TEXT &&
            sqlite3_value_type(approved_) == SQLITE_INTEGER) {
            query_ = textOf(query);
            idText_ = idClass_ == SQLITE_TEXT ? textOf(id_) : std::string_view();
            if (query_.data() != nullptr) return true;
        }
        try {
            std::int64_t approved = 0;
            statement.scan(idColumn_, queryColumn_, approved);
        } catch (const sqlite::ScanError& failure) {
            log::print(std::string("Scan Error: ") + failure.what());
            return false;
        }
        query_ = queryColumn_.view();
        idText_ = idColumn_.view();
        return true;
    }

    std::string_view query() const noexcept { return query_; }
    sqlite3_value* id() const noexcept { return id_; }
    sqlite3_value* approved() const noexcept { return approved_; }
    int idClass() const noexcept { return idClass_; }
    // The id's bytes as the decision log holds them, for an id that is not
    // an INTEGER.
    std::string_view idBytes() const noexcept { return idText_; }

private:
    static std::string_view textOf(sqlite3_value* value) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (text == nullptr) return {};
        return {text, static_cast<std::size_t>(sqlite3_value_bytes(value))};
    }

    sqlite3_value* id_ = nullptr;
    sqlite3_value* approved_ = nullptr;
    sqlite::ColumnText idColumn_;
    sqlite::ColumnText queryColumn_;
    int idClass_ = SQLITE_NULL;
    std::string_view query_;
    std::string_view idText_;
};

// One kind's rows as they are scanned.
class KindRows {
public:
    KindRows(const ScanTarget& target, std::uint64_t seed, bool rowids)
        : target_(target), seed_(seed), rows_{RowKeys(rowids), {}, 0} {
        if (target_.risks != nullptr) target_.risks->beginListing();
    }

    void add(sqlite3_stmt* row, int keyColumns, const RowReader& read) {
        rows_.keys.add(row, kFirstKey, keyColumns);
        const ListedText text = listedTextOf(read.query(), seed_);
        rows_.texts.push_back(text);
        for (int column = kFirstKey; column < kFirstKey + keyColumns; ++column)
            appendValueBytes(record_, sqlite3_column_value(row, column));
        appendValueBytes(record_, read.id());
        appendValueBytes(record_, read.approved());
        record_.append(reinterpret_cast<const char*>(&text.hash), sizeof text.hash);
        record_.append(reinterpret_cast<const char*>(&text.length), sizeof text.length);
        constexpr std::size_t kHashSlice = 16384;
        if (record_.size() >= kHashSlice) {
            hasher_.add(record_);
            record_.clear();
        }
        if (target_.risks != nullptr) target_.risks->add(read.query(), text);
        if (target_.approvals != nullptr) keepApprovalKey(read);
    }

    ScannedRows finish() && {
        hasher_.add(record_);
        rows_.hash = hasher_.finish();
        return std::move(rows_);
    }

private:
    void keepApprovalKey(const RowReader& read) {
        const std::size_t position = rows_.texts.size() - 1;
        const std::uint64_t textHash = contentHash(read.query());
        if (read.idClass() == SQLITE_INTEGER)
            target_.approvals->integers.push_back({position, sqlite3_value_int64(read.id()), textHash});
        else
            target_.approvals->others.push_back(
                {position, idClassOf(read.idClass()), std::string(read.idBytes()), textHash});
    }

    const ScanTarget& target_;
    const std::uint64_t seed_;
    ScannedRows rows_;
    std::string record_;
    ContentHasher hasher_;
};

}  // namespace

ListingScan scanListing(sqlite::Database& database, std::string_view condition, std::uint64_t seed,
                        const std::vector<ScanTarget>& targets, std::size_t rowsAtMost, TableSnapshot* snapshot) {
    ListingScan scan;
    try {
        sqlite::PooledConnection connection = database.acquire();
        std::optional<ReadTransaction> reading;
        if (snapshot != nullptr) reading.emplace(*connection);
        scan.key = std::make_shared<const TableKey>(TableKey::of(*connection));
        const int keyColumns = scan.key->columnCount();
        // The table's own order: a rowid table and a table without rowid are
        // both stored by their key, so the order costs no sort.
        std::string sql = "SELECT id, query, approved, approved > 0, " + scan.key->selectList() +
                          " FROM Approval WHERE " + std::string(condition) + " ORDER BY " + scan.key->selectList();
        if (rowsAtMost != kEveryRow) sql += " LIMIT " + std::to_string(rowsAtMost);
        sqlite::Statement statement(*connection, sql);
        std::vector<KindRows> kinds;
        kinds.reserve(targets.size());
        for (const ScanTarget& target : targets) kinds.emplace_back(target, seed, scan.key->isRowid());
        // The pool lends the connection to this thread alone.
        const sqlite::ConnectionHold held(*connection);
        RowReader reader;
        while (statement.step()) {
            ++scan.rowsStepped;
            if (!reader.read(statement)) continue;
            const bool second = kinds.size() > 1 && sqlite3_column_int(statement.handle(), kKind) != 0;
            kinds[second ? 1 : 0].add(statement.handle(), keyColumns, reader);
        }
        for (KindRows& kind : kinds) scan.kinds.push_back(std::move(kind).finish());
        if (snapshot != nullptr) *snapshot = reading->snapshot();
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }
    return scan;
}

}  // namespace velmarin
