#include "entry_row.hpp"

namespace velmarin::decisions {

void EntryRow::read(const sqlite::Statement& statement) {
    statement.scan(seq, timeMs, user, host, action, batchId, filePath, idClass, idBytes, query, querySha256, reason,
                   appVersion, prevHash, entryHash);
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
