#include "review/store/refresh_by_changes.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "review/changes/wal_changes.hpp"
#include "review/listing/listing_base.hpp"
#include "review/listing/read_transaction.hpp"
#include "review/listing/row_keys.hpp"
#include "review/rows/content_tag.hpp"
#include "sqlite/statement.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

using Interval = std::pair<std::int64_t, std::int64_t>;
constexpr std::int64_t kLargestRowid = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kSmallestRowid = std::numeric_limits<std::int64_t>::min();

// The rowids to read again: the log's ranges and every rowid above the
// largest the base listed, sorted and merged.
std::vector<Interval> intervalsToRead(std::vector<Interval> ranges, std::int64_t largest) {
    if (largest < kLargestRowid) ranges.emplace_back(largest + 1, kLargestRowid);
    std::sort(ranges.begin(), ranges.end());
    std::vector<Interval> merged;
    for (const Interval& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, range.second);
            continue;
        }
        merged.push_back(range);
    }
    return merged;
}

// Whether a listing whose keys are rowids in ascending order holds one in
// any of the intervals.
bool holdsRowidIn(const KeptListing& listing, const std::vector<Interval>& intervals) {
    const RowKeys& keys = listing.keys;
    for (const auto& [low, high] : intervals) {
        std::size_t first = 0;
        std::size_t last = keys.size();
        while (first < last) {
            const std::size_t middle = first + (last - first) / 2;
            if (keys.rowidOf(middle) < low)
                first = middle + 1;
            else
                last = middle;
        }
        if (first < keys.size() && keys.rowidOf(first) <= high) return true;
    }
    return false;
}

// A pending row read again, with its risk.
struct ReadRow {
    std::int64_t rowid = 0;
    ListedText text;
    sqltext::Analysis risk;
};

// The rows of the intervals as the file holds them now, in rowid order, all
// pending and of the kinds of values a listing reads as it scans (an
// INTEGER or TEXT id, a TEXT query, an INTEGER approved); false when one is
// not, which the whole scan must then judge. hash is given each row read.
bool readPendingRows(sqlite::Connection& connection, const TableKey& key, const std::vector<Interval>& intervals,
                     std::uint64_t seed, std::vector<ReadRow>& rows, ContentHasher& hash) {
    const std::string rowid = key.selectList();
    sqlite::Statement statement(connection, "SELECT id, query, approved, " + rowid + " FROM Approval WHERE " + rowid +
                                                " BETWEEN ?1 AND ?2 ORDER BY " + rowid);
    sqltext::Analyser analyser;
    std::string record;
    for (const auto& [low, high] : intervals) {
        statement.reset();
        statement.bindInteger(1, low);
        statement.bindInteger(2, high);
        while (statement.step()) {
            sqlite3_stmt* row = statement.handle();
            const int idClass = sqlite3_column_type(row, 0);
            if ((idClass != SQLITE_INTEGER && idClass != SQLITE_TEXT) || sqlite3_column_type(row, 1) != SQLITE_TEXT ||
                sqlite3_column_type(row, 2) != SQLITE_INTEGER || sqlite3_column_int64(row, 2) != 0)
                return false;
            const auto* query = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            const std::string_view text(query, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
            ReadRow read{sqlite3_column_int64(row, 3), listedTextOf(text, seed), analyser.analyse(text)};
            record.clear();
            appendValueBytes(record, sqlite3_column_value(row, 3));
            appendValueBytes(record, sqlite3_column_value(row, 0));
            record.append(reinterpret_cast<const char*>(&read.text.hash), sizeof read.text.hash);
            hash.add(record);
            rows.push_back(read);
        }
    }
    return true;
}

// The pending listing base with its rows in the intervals replaced by rows,
// tagged by tag; its rows' risks are the base's, and the rows' own.
std::shared_ptr<const KeptListing> replacedRows(const KeptListing& base, const std::vector<Interval>& intervals,
                                                const std::vector<ReadRow>& rows, std::string tag) {
    KeptListing next;
    next.tag = std::move(tag);
    next.key = base.key;
    next.condition = base.condition;
    next.textSeed = base.textSeed;
    std::vector<sqltext::Analysis> risks;
    const std::vector<sqltext::Analysis>& baseRisks = base.risks->rows();
    std::size_t read = 0;
    std::size_t interval = 0;
    const auto addRead = [&](const ReadRow& row) {
        next.keys.addRowid(row.rowid);
        next.texts.push_back(row.text);
        risks.push_back(row.risk);
    };
    for (std::size_t i = 0; i < base.rowCount(); ++i) {
        const std::int64_t rowid = base.keys.rowidOf(i);
        while (interval < intervals.size() && intervals[interval].second < rowid) ++interval;
        if (interval < intervals.size() && intervals[interval].first <= rowid) continue;  // read again
        for (; read < rows.size() && rows[read].rowid < rowid; ++read) addRead(rows[read]);
        next.keys.addRowid(rowid);
        next.texts.push_back(base.texts[i]);
        risks.push_back(baseRisks[i]);
    }
    for (; read < rows.size(); ++read) addRead(rows[read]);
    const LevelCounts levels = countLevels(risks);
    next.risks = std::make_shared<RowRisks>(std::move(risks), levels);
    return std::make_shared<const KeptListing>(std::move(next));
}

}  // namespace

void keepListingBase(ConnectedFile& file, const review::WalMark& mark, std::shared_ptr<const KeptListing> pending,
                     std::shared_ptr<const KeptListing> approved, const TableSnapshot& table) {
    file.listingBase.reset();
    if (!pending->key || !pending->key->isTrueRowid()) return;
    if (table.rows != static_cast<std::int64_t>(pending->rowCount() + approved->rowCount())) return;
    std::int64_t largest = kSmallestRowid;
    for (const KeptListing* listing : {pending.get(), approved.get()}) {
        // A listing holding a row without its rowid (one it could not read)
        // cannot be refreshed by ranges: the next listing scans whole.
        if (!listing->keys.areRowids() || listing->keys.size() != listing->rowCount()) return;
        if (listing->rowCount() != 0) largest = std::max(largest, listing->keys.rowidOf(listing->rowCount() - 1));
    }
    file.listingBase =
        std::make_unique<ListingBase>(ListingBase{mark, std::move(pending), std::move(approved), table, largest});
}

std::shared_ptr<const KeptListing> refreshedByChanges(ConnectedFile& file, std::int64_t version) {
    if (!file.listingBase) return nullptr;
    const ListingBase base = *std::exchange(file.listingBase, nullptr);  // kept again only when the refresh stands
    if (file.pendingRanges.newest() != base.pending || file.approvedRanges.newest() != base.approved) return nullptr;
    review::WalMark now;
    const review::WalChanges changes = file.walChanges->changesSince(base.mark, now);
    if (changes.unknown) return nullptr;
    const std::vector<Interval> intervals = intervalsToRead(changes.rowidRanges, base.largestRowid);
    if (holdsRowidIn(*base.approved, intervals)) return nullptr;

    std::vector<ReadRow> rows;
    ContentHasher hash;
    hash.add(base.pending->tag);
    TableSnapshot table;
    {
        sqlite::PooledConnection connection = file.database().acquire();
        ReadTransaction reading(*connection);
        if (!readPendingRows(*connection, *base.pending->key, intervals, file.textSeed, rows, hash)) return nullptr;
        table = reading.snapshot();
    }
    file.rowsRead += rows.size();
    if (table.schemaVersion != base.table.schemaVersion) return nullptr;

    base.pending->risks->wait();
    std::shared_ptr<const KeptListing> pending =
        rows.empty() && !holdsRowidIn(*base.pending, intervals)
            ? base.pending
            : replacedRows(*base.pending, intervals, rows, file.tagOf(hash.finish()));
    // A row deleted outside every interval is still listed: the counts differ.
    if (table.rows != static_cast<std::int64_t>(pending->rowCount() + base.approved->rowCount())) return nullptr;

    file.pendingRanges.makeRoomForOneMore();
    pending = file.pendingRanges.store(version, pending);
    file.approvedRanges.store(version, base.approved);
    const std::int64_t largest = rows.empty() ? base.largestRowid : std::max(base.largestRowid, rows.back().rowid);
    file.listingBase = std::make_unique<ListingBase>(ListingBase{now, pending, base.approved, table, largest});
    return pending;
}

}  // namespace velmarin
