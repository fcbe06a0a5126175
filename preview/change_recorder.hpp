#pragma once
// Counts the rows each statement changes, table by table, as SQLite's
// pre-update hook reports them: the statement's own changes apart from
// those of foreign-key actions and triggers (which SQLite runs as triggers,
// one level deeper), and the first rows of each table with their values
// before and after.

#include <sqlite3.h>

#include <cstddef>
#include <vector>

#include "preview/effect.hpp"

namespace velmarin::preview {

class ChangeRecorder {
public:
    // Installs itself as copy's pre-update hook; it must outlive the
    // connection's use.
    ChangeRecorder(sqlite3* copy, std::size_t sampleRows, std::size_t longestValue);
    ChangeRecorder(const ChangeRecorder&) = delete;
    ChangeRecorder& operator=(const ChangeRecorder&) = delete;

    // Starts a statement's record; the tables of the last one are handed
    // over by take().
    void begin() { tables_.clear(); }
    // The tables changed since begin(), in the order of their first change;
    // their counts before and columns are the caller's to fill in.
    std::vector<TableChanges> take() { return std::move(tables_); }

private:
    static void onChange(void* recorder, sqlite3* copy, int operation, const char* database, const char* table,
                         sqlite3_int64 oldKey, sqlite3_int64 newKey);
    void record(int operation, const char* database, const char* table);
    TableChanges& tableNamed(const char* database, const char* table);
    SampleRow sampleOf(SampleRow::Change change, bool dependent, int columns);

    sqlite3* copy_;
    std::size_t sampleRows_;
    std::size_t longestValue_;
    std::vector<TableChanges> tables_;
    std::size_t last_ = 0;  // the table of the last change, looked at first
};

}  // namespace velmarin::preview
