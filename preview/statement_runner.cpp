#include "statement_runner.hpp"

#include <algorithm>
#include <string>

#include "handles.hpp"
#include "sqltext/keyword.hpp"
#include "sqltext/token.hpp"
#include "value_text.hpp"

namespace velmarin::preview {
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// Whether a statement is a VACUUM: it rebuilds the whole database, and with
// INTO writes a new file, which the preview never does.
bool isVacuum(std::string_view sql) {
    sqltext::Tokenizer tokenizer(sql);
    sqltext::Token token;
    while (tokenizer.next(token)) {
        if (sqltext::isInsignificant(token.kind)) continue;
        return token.kind == sqltext::TokenKind::Word && sqltext::keywordOf(token.text) == sqltext::Keyword::Vacuum;
    }
    return false;
}

StatementEffect notRun(std::string_view sql) {
    StatementEffect effect;
    effect.sql = std::string(trimmed(sql));
    effect.outcome = StatementEffect::Outcome::NotRun;
    return effect;
}

std::string quotedName(const char* format, const std::string& database, const std::string& table) {
    char* sql = sqlite3_mprintf(format, database.c_str(), table.c_str());
    std::string text = sql != nullptr ? sql : "";
    sqlite3_free(sql);
    return text;
}

}  // namespace

StatementRunner::StatementRunner(sqlite3* copy, CopyGuard& guard, ChangeRecorder& recorder, const Limits& limits)
    : copy_(copy), guard_(guard), recorder_(recorder), limits_(limits) {}

std::vector<StatementEffect> StatementRunner::run(std::string_view text, bool& transactionLost) {
    // SQLite reads a text up to its first NUL; so does the preview.
    const std::string sql(text.substr(0, text.find('\0')));
    const char* at = sql.c_str();
    const char* const end = at + sql.size();
    std::vector<StatementEffect> effects;
    // What follows a statement that did not run to its end is not run.
    auto noteRestNotRun = [&] {
        const std::string_view rest(at, static_cast<std::size_t>(end - at));
        if (!trimmed(rest).empty()) effects.push_back(notRun(rest));
    };
    while (at < end) {
        if (transactionLost || sqlite3_get_autocommit(copy_) != 0) {
            transactionLost = true;
            noteRestNotRun();
            break;
        }
        guard_.beginStatement(limits_.statementTime);
        recorder_.begin();
        sqlite3_stmt* prepared = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(copy_, at, static_cast<int>(end - at), &prepared, &tail);
        const StatementHandle statement(prepared);
        if (tail == nullptr || tail <= at) tail = end;
        const std::string_view statementText(at, static_cast<std::size_t>(tail - at));
        at = tail;
        if (rc != SQLITE_OK) {
            StatementEffect effect;
            effect.sql = std::string(trimmed(statementText));
            failed(effect, rc);
            guard_.endStatement();
            effects.push_back(std::move(effect));
            noteRestNotRun();
            break;
        }
        if (!statement) {  // nothing but spacing and comments
            guard_.endStatement();
            continue;
        }
        StatementEffect effect = step(statement.get(), statementText);
        guard_.endStatement();
        const bool ran = effect.outcome == StatementEffect::Outcome::Ran;
        effects.push_back(std::move(effect));
        if (!ran) {
            noteRestNotRun();
            break;
        }
    }
    return effects;
}

StatementEffect StatementRunner::step(sqlite3_stmt* statement, std::string_view sql) {
    StatementEffect effect;
    effect.sql = std::string(trimmed(sql));
    effect.kind = guard_.kind();
    if (isVacuum(effect.sql)) {
        effect.outcome = StatementEffect::Outcome::Refused;
        effect.refusal = Refusal::Vacuum;
        return effect;
    }
    effect.schema = guard_.schemaChanges();
    countDroppedTables(effect);

    int rc = SQLITE_ROW;
    if (sqlite3_column_count(statement) > 0) readReturnedRows(statement, effect, rc);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        failed(effect, rc);
        recorder_.begin();
        return effect;
    }
    effect.outcome = StatementEffect::Outcome::Ran;
    if (effect.kind != StatementEffect::Kind::Other) effect.changes = sqlite3_changes64(copy_);
    describeTables(effect);
    return effect;
}

void StatementRunner::readReturnedRows(sqlite3_stmt* statement, StatementEffect& effect, int& rc) {
    ReturnedRows rows;
    const int columns = sqlite3_column_count(statement);
    for (int column = 0; column < columns; ++column) {
        const char* name = sqlite3_column_name(statement, column);
        rows.columns.emplace_back(name != nullptr ? name : "");
    }
    // A query is stopped at the limit; a statement that changes rows and
    // returns them runs to its end, so that its changes are all counted.
    const bool readOnly = sqlite3_stmt_readonly(statement) != 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (rows.count == limits_.returnedRows) {
            rows.more = true;
            if (readOnly) {
                rc = SQLITE_DONE;
                break;
            }
            continue;
        }
        ++rows.count;
        if (rows.first.size() < limits_.firstReturnedRows) {
            std::vector<Value>& row = rows.first.emplace_back();
            for (int column = 0; column < columns; ++column)
                row.push_back(columnValueOf(statement, column, limits_.longestValue));
        }
    }
    effect.rows = std::move(rows);
}

void StatementRunner::countDroppedTables(StatementEffect& effect) {
    for (SchemaChange& change : effect.schema)
        if (change.kind == SchemaChange::Kind::DropTable) change.rows = rowsOf("main", change.name);
}

void StatementRunner::describeTables(StatementEffect& effect) {
    std::vector<TableChanges> tables = recorder_.take();
    // A dropped table's rows are told by its drop, not as deleted rows.
    std::erase_if(tables, [&](const TableChanges& table) {
        return std::any_of(effect.schema.begin(), effect.schema.end(), [&](const SchemaChange& change) {
            return change.kind == SchemaChange::Kind::DropTable && change.name == table.table;
        });
    });
    for (TableChanges& table : tables) {
        const StatementHandle columns = prepareOwn(copy_, "SELECT name FROM pragma_table_xinfo(?1, ?2)");
        sqlite3_bind_text(columns.get(), 1, table.table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(columns.get(), 2, table.database.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(columns.get()) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
            table.columns.emplace_back(name != nullptr ? name : "");
        }
        const RowCounts& own = table.own;
        const RowCounts& dependent = table.dependent;
        table.rowsBefore =
            rowsOf(table.database, table.table) - own.inserted - dependent.inserted + own.deleted + dependent.deleted;
    }
    effect.tables = std::move(tables);
}

std::int64_t StatementRunner::rowsOf(const std::string& database, const std::string& table) {
    // %w doubles the quotes inside a name: the names come from the target.
    return integerOf(copy_, quotedName("SELECT count(*) FROM \"%w\".\"%w\"", database, table));
}

void StatementRunner::failed(StatementEffect& effect, int rc) {
    if (guard_.refusal() != Refusal::NotRefused) {
        effect.outcome = StatementEffect::Outcome::Refused;
        effect.refusal = guard_.refusal();
        effect.refusedName = guard_.refusedName();
    } else if (guard_.stopped()) {
        effect.outcome = StatementEffect::Outcome::Stopped;
    } else {
        effect.outcome = StatementEffect::Outcome::Failed;
        const char* message = sqlite3_errmsg(copy_);
        effect.error = message != nullptr && *message != '\0' ? message : sqlite3_errstr(rc);
    }
}

}  // namespace velmarin::preview
