#pragma once
// The entries a filter selects: for an export, oldest first, read in one
// snapshot together with the chain's latest hash; the conditions themselves
// for the history's selection as well.

#include <functional>
#include <string>
#include <string_view>

#include "decisions/export.hpp"
#include "entry_row.hpp"

namespace velmarin::decisions {

// The conditions of a filter on the table decision named d, as a WHERE
// clause; bindFilter binds the filter's fields as its parameters. Each
// condition holds when its parameter is left NULL, so one fixed statement
// serves every filter and no input ever becomes SQL.
inline constexpr const char* kFilterConditions =
    "WHERE (?1 IS NULL OR d.action = ?1) "
    "AND (?2 IS NULL OR d.time_ms >= ?2) "
    "AND (?3 IS NULL OR d.time_ms < ?3) "
    "AND (?4 IS NULL OR instr(d.query, ?4) > 0 OR instr(d.reason, ?4) > 0) "
    "AND (?5 IS NULL OR d.file_path = ?5) ";
void bindFilter(sqlite::Statement& statement, const EntryFilter& filter);

// Calls visit for each selected entry with its row and its batch's outcome
// word ("done", "abandoned", or empty while it has none), then answers the
// latest hash of the whole chain as the same snapshot holds it. Throws
// LogError; what visit throws passes through.
std::string forEachSelected(DecisionLog& log, const EntryFilter& filter,
                            const std::function<void(const EntryRow&, std::string_view outcome)>& visit);

// Writes a whole export to the file at path through write, which writes to
// the stream it is given. Throws std::runtime_error when the file cannot be
// written; what write throws passes through.
std::int64_t exportToFile(const std::string& path, const std::function<std::int64_t(std::ostream&)>& write);

// Throws std::runtime_error when out has failed.
void checkWritten(const std::ostream& out);

}  // namespace velmarin::decisions
