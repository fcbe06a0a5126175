#include "copy_guard.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "handles.hpp"
#include "sqlite/error.hpp"

namespace velmarin::preview {
namespace {

// The pragmas a statement may use: read-only ones that tell a table's
// columns, which the preview reads itself for the sample rows.
constexpr std::array<std::string_view, 2> kAllowedPragmas = {"table_info", "table_xinfo"};

// Functions that reach outside the database: a shared library loaded, or a
// tokenizer given by its address in memory.
constexpr std::array<std::string_view, 2> kOutsideFunctions = {"load_extension", "fts3_tokenizer"};

// How many virtual machine steps run between two looks at the clock.
constexpr int kStepsBetweenLooks = 1000;

struct Limit {
    int id;
    int value;
};
constexpr std::array<Limit, 8> kLimits = {{
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_SQL_LENGTH, 1'000'000},
    {SQLITE_LIMIT_LENGTH, 128 * 1024 * 1024},
    {SQLITE_LIMIT_EXPR_DEPTH, 500},
    {SQLITE_LIMIT_COMPOUND_SELECT, 250},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 100},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 10'000},
    {SQLITE_LIMIT_WORKER_THREADS, 0},
}};

bool isSystemTable(const char* table) {
    return table != nullptr && std::string_view(table).starts_with("sqlite_");
}

void configure(sqlite3* copy, int option, int value) {
    int now = 0;
    const int rc = sqlite3_db_config(copy, option, value, &now);
    if (rc != SQLITE_OK || now != value) throw sqlite::Error::fromConnection(copy, rc != SQLITE_OK ? rc : SQLITE_ERROR);
}

}  // namespace

void lockDown(sqlite3* copy) {
    // Pragmas first: the authorizer refuses them afterwards. Foreign keys
    // on, as the programs that declare them run; temporary tables and
    // sorting in memory, so that no statement makes a file.
    runOwn(copy, "PRAGMA foreign_keys = ON");
    runOwn(copy, "PRAGMA temp_store = MEMORY");
    configure(copy, SQLITE_DBCONFIG_DEFENSIVE, 1);
    configure(copy, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    configure(copy, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
    configure(copy, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0);
    configure(copy, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0);
    if (sqlite3_enable_load_extension(copy, 0) != SQLITE_OK) throw sqlite::Error::fromConnection(copy, SQLITE_ERROR);
    for (const Limit& limit : kLimits) sqlite3_limit(copy, limit.id, limit.value);
}

CopyGuard::CopyGuard(sqlite3* copy) {
    sqlite3_set_authorizer(copy, &CopyGuard::authorize, this);
    sqlite3_progress_handler(copy, kStepsBetweenLooks, &CopyGuard::stopWhenLate, this);
}

void CopyGuard::beginStatement(std::chrono::milliseconds time) {
    watching_ = true;
    deadline_ = std::chrono::steady_clock::now() + time;
    stopped_ = false;
    refusal_ = Refusal::NotRefused;
    refusedName_.clear();
    kindKnown_ = false;
    kind_ = StatementEffect::Kind::Other;
    schema_.clear();
}

int CopyGuard::authorize(void* guard, int action, const char* first, const char* second, const char* database,
                         const char* trigger) {
    return static_cast<CopyGuard*>(guard)->decide(action, first, second, database, trigger);
}

int CopyGuard::stopWhenLate(void* guard) {
    auto* self = static_cast<CopyGuard*>(guard);
    if (!self->watching_ || std::chrono::steady_clock::now() < self->deadline_) return 0;
    self->stopped_ = true;
    return 1;
}

int CopyGuard::decide(int action, const char* first, const char* second, const char* database, const char* trigger) {
    switch (action) {
        case SQLITE_ATTACH:
            return refuse(Refusal::Attach, first);
        case SQLITE_DETACH:
            return refuse(Refusal::Detach, first);
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            // The preview's own BEGIN and ROLLBACK run while it watches no statement.
            return watching_ ? refuse(Refusal::TransactionControl, first) : SQLITE_OK;
        case SQLITE_PRAGMA: {
            const std::string_view name = first != nullptr ? first : "";
            const bool allowed =
                std::find(kAllowedPragmas.begin(), kAllowedPragmas.end(), name) != kAllowedPragmas.end();
            return allowed ? SQLITE_OK : refuse(Refusal::Pragma, first);
        }
        case SQLITE_FUNCTION: {
            if (second == nullptr) return SQLITE_OK;
            const bool outside =
                std::any_of(kOutsideFunctions.begin(), kOutsideFunctions.end(),
                            [&](std::string_view f) { return sqlite3_stricmp(f.data(), second) == 0; });
            return outside ? refuse(Refusal::LoadExtension, second) : SQLITE_OK;
        }
        case SQLITE_ALTER_TABLE:
            // Named by its database and table, with no database of the action.
            if (watching_) noteSchema(SchemaChange::Kind::AlterTable, second);
            return SQLITE_OK;
        default:
            break;
    }
    // What the statement itself does, at its top level: not inside a
    // trigger, not to SQLite's own tables.
    if (!watching_ || trigger != nullptr || database == nullptr) return SQLITE_OK;
    switch (action) {
        case SQLITE_DELETE:
            noteKind(StatementEffect::Kind::Delete, first);
            break;
        case SQLITE_UPDATE:
            noteKind(StatementEffect::Kind::Update, first);
            break;
        case SQLITE_INSERT:
            noteKind(StatementEffect::Kind::Insert, first);
            break;
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_TABLE:
            noteSchema(SchemaChange::Kind::DropTable, first);
            break;
        case SQLITE_DROP_VIEW:
        case SQLITE_DROP_TEMP_VIEW:
            noteSchema(SchemaChange::Kind::DropView, first);
            break;
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_TEMP_TABLE:
            noteSchema(SchemaChange::Kind::CreateTable, first);
            break;
        case SQLITE_CREATE_VIEW:
        case SQLITE_CREATE_TEMP_VIEW:
            noteSchema(SchemaChange::Kind::CreateView, first);
            break;
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TEMP_INDEX:
            noteSchema(SchemaChange::Kind::CreateIndex, first);
            break;
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TEMP_INDEX:
            noteSchema(SchemaChange::Kind::DropIndex, first);
            break;
        default:
            break;
    }
    return SQLITE_OK;
}

int CopyGuard::refuse(Refusal refusal, const char* name) {
    if (refusal_ == Refusal::NotRefused) {
        refusal_ = refusal;
        refusedName_ = name != nullptr ? name : "";
    }
    return SQLITE_DENY;
}

void CopyGuard::noteSchema(SchemaChange::Kind kind, const char* name) {
    // A schema change decides the statement's kind: the rows it deletes on
    // its way (a dropped table's, by its foreign keys) are not a DELETE's.
    kindKnown_ = true;
    if (name == nullptr || isSystemTable(name)) return;
    const SchemaChange change{kind, name, std::nullopt};
    if (std::find(schema_.begin(), schema_.end(), change) == schema_.end()) schema_.push_back(change);
}

void CopyGuard::noteKind(StatementEffect::Kind kind, const char* table) {
    if (kindKnown_ || isSystemTable(table)) return;
    kindKnown_ = true;
    kind_ = kind;
}

}  // namespace velmarin::preview
