#pragma once
// The current row of a statement that selects an entry's columns, read
// without copying its texts.

#include <cstdint>
#include <optional>

#include "decisions/chain.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::decisions {

// The entry's columns in the order EntryRow reads them, for a SELECT from
// the table decision named d.
inline constexpr const char* kEntryColumns =
    "d.seq, d.time_ms, d.user_name, d.host_name, d.action, d.batch_id, d.file_path, d.row_id_class, d.row_id, "
    "d.query, d.query_sha256, d.reason, d.app_version, d.prev_hash, d.entry_hash";
inline constexpr int kEntryColumnCount = 15;

// The preview an entry's batch was decided with, in the order
// EntryRow::readEffect reads them, from the same table; NULL for none.
inline constexpr const char* kEffectColumns =
    "d.effect_target, d.effect_target_data_version, d.effect_target_modified_ns, d.effect";

// The views are valid until the statement steps again.
struct EntryRow {
    std::int64_t seq = 0;
    std::int64_t timeMs = 0;
    sqlite::ColumnText user, host, action, batchId, filePath, idClass, idBytes, query, querySha256, reason, appVersion,
        prevHash, entryHash;

    // Reads the statement's first kEntryColumnCount columns. Throws
    // sqlite::ScanError for a NULL or a time or seq that is not a whole
    // number.
    void read(const sqlite::Statement& statement);

    // Reads the kEffectColumns that begin at column first: effect holds
    // them, or nothing when the batch was decided without a preview.
    // Throws sqlite::ScanError for a field that cannot be read.
    void readEffect(const sqlite::Statement& statement, int first);

    ChainedFields chained() const;

    std::optional<ShownEffect> effect;
};

}  // namespace velmarin::decisions
