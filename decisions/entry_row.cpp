#include "entry_row.hpp"

#include <sqlite3.h>

namespace velmarin::decisions {

void EntryRow::read(const sqlite::Statement& statement) {
    statement.scan(seq, timeMs, user, host, action, batchId, filePath, idClass, idBytes, query, querySha256, reason,
                   appVersion, prevHash, entryHash);
}

void EntryRow::readEffect(const sqlite::Statement& statement, int first) {
    if (sqlite3_column_type(statement.handle(), first) == SQLITE_NULL) {
        effect.reset();
        return;
    }
    ShownEffect read;
    sqlite::ColumnText target, facts;
    statement.scanColumn(first, target);
    statement.scanColumn(first + 1, read.targetDataVersion);
    statement.scanColumn(first + 2, read.targetModifiedNs);
    statement.scanColumn(first + 3, facts);
    read.targetPath = target.view();
    read.facts = facts.view();
    effect = std::move(read);
}

ChainedFields EntryRow::chained() const {
    return {seq,
            timeMs,
            user.view(),
            host.view(),
            action.view(),
            batchId.view(),
            filePath.view(),
            idClass.view(),
            idBytes.view(),
            querySha256.view(),
            reason.view(),
            appVersion.view()};
}

}  // namespace velmarin::decisions
