#include "selection.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <sqlite3.h>

#include "decisions/decision_log.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

constexpr const char* kSelectionJoin = " FROM decision d LEFT JOIN batch_outcome o ON o.batch_id = d.batch_id ";

}  // namespace

void bindFilter(sqlite::Statement& statement, const EntryFilter& filter) {
    if (filter.action) statement.bindText(1, actionWord(*filter.action));
    if (filter.fromMs) statement.bindInteger(2, *filter.fromMs);
    if (filter.untilMs) statement.bindInteger(3, *filter.untilMs);
    if (filter.text) statement.bindText(4, *filter.text);
    if (filter.filePath) statement.bindText(5, *filter.filePath);
}

std::string forEachSelected(DecisionLog& log, const EntryFilter& filter,
                            const std::function<void(const EntryRow&, std::string_view outcome)>& visit) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        std::string sql = std::string("SELECT ") + kEntryColumns + ", o.outcome, " + kEffectColumns + kSelectionJoin +
                          kFilterConditions + "ORDER BY d.seq";
        sqlite::Statement statement(connection, sql);
        bindFilter(statement, filter);
        EntryRow row;
        sqlite::ColumnText outcome;
        while (statement.step()) {
            row.read(statement);
            row.readEffect(statement, kEntryColumnCount + 1);
            // A batch without an outcome yet has NULL there.
            const bool settled = sqlite3_column_type(statement.handle(), kEntryColumnCount) != SQLITE_NULL;
            if (settled) statement.scanColumn(kEntryColumnCount, outcome);
            visit(row, settled ? outcome.view() : std::string_view{});
        }
        return log.latestHash();
    });
}

std::int64_t exportToFile(const std::string& path, const std::function<std::int64_t(std::ostream&)>& write) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    std::int64_t written = write(file);
    file.close();
    checkWritten(file);
    return written;
}

void checkWritten(const std::ostream& out) {
    if (!out) throw std::runtime_error("the export could not be written whole");
}

}  // namespace velmarin::decisions
