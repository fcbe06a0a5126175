#pragma once
// The entries an export writes: those the filter selects, oldest first, read
// in one snapshot together with the chain's latest hash.

#include <functional>
#include <string>
#include <string_view>

#include "decisions/export.hpp"
#include "entry_row.hpp"

namespace velmarin::decisions {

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
