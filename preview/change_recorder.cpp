#include "change_recorder.hpp"

#include <string_view>

#include "value_text.hpp"

namespace velmarin::preview {

ChangeRecorder::ChangeRecorder(sqlite3* copy, std::size_t sampleRows, std::size_t longestValue)
    : copy_(copy), sampleRows_(sampleRows), longestValue_(longestValue) {
    sqlite3_preupdate_hook(copy, &ChangeRecorder::onChange, this);
}

void ChangeRecorder::onChange(void* recorder, sqlite3* /*copy*/, int operation, const char* database, const char* table,
                              sqlite3_int64 /*oldKey*/, sqlite3_int64 /*newKey*/) {
    static_cast<ChangeRecorder*>(recorder)->record(operation, database, table);
}

void ChangeRecorder::record(int operation, const char* database, const char* table) {
    if (database == nullptr || table == nullptr || std::string_view(table).starts_with("sqlite_")) return;
    TableChanges& changes = tableNamed(database, table);
    const bool dependent = sqlite3_preupdate_depth(copy_) > 0;
    RowCounts& counts = dependent ? changes.dependent : changes.own;
    SampleRow::Change change = SampleRow::Change::Deleted;
    switch (operation) {
        case SQLITE_DELETE:
            ++counts.deleted;
            break;
        case SQLITE_UPDATE:
            ++counts.updated;
            change = SampleRow::Change::Updated;
            break;
        case SQLITE_INSERT:
            ++counts.inserted;
            change = SampleRow::Change::Inserted;
            break;
        default:
            return;
    }
    if (changes.samples.size() < sampleRows_)
        changes.samples.push_back(sampleOf(change, dependent, sqlite3_preupdate_count(copy_)));
}

TableChanges& ChangeRecorder::tableNamed(const char* database, const char* table) {
    auto named = [&](const TableChanges& changes) { return changes.table == table && changes.database == database; };
    if (last_ < tables_.size() && named(tables_[last_])) return tables_[last_];
    for (last_ = 0; last_ < tables_.size(); ++last_)
        if (named(tables_[last_])) return tables_[last_];
    TableChanges& added = tables_.emplace_back();
    added.database = database;
    added.table = table;
    return added;
}

SampleRow ChangeRecorder::sampleOf(SampleRow::Change change, bool dependent, int columns) {
    SampleRow row;
    row.change = change;
    row.dependent = dependent;
    row.changedColumns.assign(static_cast<std::size_t>(columns), false);
    // A value SQLite cannot give (it has no memory for it) shows as NULL.
    auto read = [this](int (*reader)(sqlite3*, int, sqlite3_value**), int column) {
        sqlite3_value* value = nullptr;
        return valueOf(reader(copy_, column, &value) == SQLITE_OK ? value : nullptr, longestValue_);
    };
    for (int column = 0; column < columns; ++column) {
        if (change != SampleRow::Change::Inserted) row.before.push_back(read(&sqlite3_preupdate_old, column));
        if (change != SampleRow::Change::Deleted) row.after.push_back(read(&sqlite3_preupdate_new, column));
    }
    if (change == SampleRow::Change::Updated && row.before.size() == row.after.size())
        for (std::size_t column = 0; column < row.before.size(); ++column)
            row.changedColumns[column] = row.before[column] != row.after[column];
    return row;
}

}  // namespace velmarin::preview
