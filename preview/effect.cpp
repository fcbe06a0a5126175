#include "preview/effect.hpp"

#include <algorithm>

namespace velmarin::preview {
namespace {

void add(RowCounts& total, const RowCounts& counts) {
    total.deleted += counts.deleted;
    total.updated += counts.updated;
    total.inserted += counts.inserted;
}

}  // namespace

std::vector<TableChanges> totalsByTable(const std::vector<const Effect*>& effects) {
    std::vector<TableChanges> totals;
    for (const Effect* effect : effects)
        for (const StatementEffect& statement : effect->statements)
            for (const TableChanges& table : statement.tables) {
                auto found = std::find_if(totals.begin(), totals.end(), [&](const TableChanges& total) {
                    return total.database == table.database && total.table == table.table;
                });
                if (found == totals.end()) {
                    TableChanges& total = totals.emplace_back();
                    total.database = table.database;
                    total.table = table.table;
                    total.rowsBefore = table.rowsBefore;
                    total.columns = table.columns;
                    found = totals.end() - 1;
                }
                add(found->own, table.own);
                add(found->dependent, table.dependent);
            }
    return totals;
}

}  // namespace velmarin::preview
