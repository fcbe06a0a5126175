#pragma once
// The small target the preview's tests run against, the fingerprint of its
// files that must not change, and a short written form of an effect that the
// tables of cases compare.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "preview/effect.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {

// In folder, target.db: parent (100 rows; region "A" for ids 1 to 10, "B"
// after), child (3 rows for each of parents 1 to 10, ON DELETE CASCADE),
// audit (empty; a trigger adds a row for each parent deleted) and settings
// (5 rows, WITHOUT ROWID), in rollback-journal mode unless wal.
std::string makeTarget(const TempDir& folder, bool wal = false);

// Every file in folder with the SHA-256 of its content: a target's -wal,
// -shm and -journal included, and any file a statement made.
std::map<std::string, std::string> folderFingerprint(const TempDir& folder);

// One line a statement: how it ended, then each table it changed and each
// schema change, e.g. "ran delete | parent -10 of 100 | child dependent -30
// of 30", "ran | drop table parent (100 rows)", "ran | rows 10 of id,name",
// "failed: no such table: nope", "refused pragma writable_schema",
// "stopped", "not run".
std::vector<std::string> linesOf(const preview::Effect& effect);

}  // namespace velmarin::testing
