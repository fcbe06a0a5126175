#pragma once
// Runs a query text on the copy one statement after another, as SQLite
// runs a text of several statements: each prepared after the one before it
// has run, so that it sees its changes, and none after the first that fails.
// Each statement's effect is read from the guard and the recorder.

#include <sqlite3.h>

#include <string_view>
#include <vector>

#include "change_recorder.hpp"
#include "copy_guard.hpp"
#include "preview/effect.hpp"
#include "preview/limits.hpp"

namespace velmarin::preview {

class StatementRunner {
public:
    StatementRunner(sqlite3* copy, CopyGuard& guard, ChangeRecorder& recorder, const Limits& limits);

    // The effects of text's statements, run inside the copy's open
    // transaction. A text holding none answers none. When a statement ends
    // the transaction (SQLite rolls it back whole after some errors), no
    // later statement runs: transactionLost says so, and the rest of the
    // text is answered as not run.
    std::vector<StatementEffect> run(std::string_view text, bool& transactionLost);

private:
    // Runs one prepared statement to its end, or to the limit of rows kept.
    StatementEffect step(sqlite3_stmt* statement, std::string_view sql);
    void readReturnedRows(sqlite3_stmt* statement, StatementEffect& effect, int& rc);
    // The dropped tables' rows, counted before the statement runs.
    void countDroppedTables(StatementEffect& effect);
    // The changed tables' columns and counts before, read after it ran.
    void describeTables(StatementEffect& effect);
    std::int64_t rowsOf(const std::string& database, const std::string& table);
    void failed(StatementEffect& effect, int rc);

    sqlite3* copy_;
    CopyGuard& guard_;
    ChangeRecorder& recorder_;
    const Limits& limits_;
};

}  // namespace velmarin::preview
