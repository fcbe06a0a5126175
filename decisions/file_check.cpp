#include "file_check.hpp"

#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"

namespace velmarin::decisions {

std::optional<std::string> damageOf(sqlite::Connection& connection, FileCheck check) {
    // One finding is enough to refuse the file: the first is asked for.
    sqlite::Statement statement(connection,
                                check == FileCheck::Quick ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)");
    sqlite::ColumnText finding;
    if (!statement.step()) return "the check answered nothing";
    statement.scan(finding);
    if (finding.view() == "ok") return std::nullopt;
    return std::string(finding.view());
}

}  // namespace velmarin::decisions
