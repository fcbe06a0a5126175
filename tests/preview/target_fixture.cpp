#include "target_fixture.hpp"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/raw_sqlite.hpp"

namespace velmarin::testing {
namespace {

using preview::RowCounts;
using preview::SchemaChange;
using preview::StatementEffect;

std::string sha256Of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gchar* digest =
        g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(content.data()), content.size());
    std::string text(digest);
    g_free(digest);
    return text;
}

void writeCounts(std::ostringstream& out, const RowCounts& counts) {
    if (counts.deleted != 0) out << " -" << counts.deleted;
    if (counts.updated != 0) out << " ~" << counts.updated;
    if (counts.inserted != 0) out << " +" << counts.inserted;
}

const char* nameOf(SchemaChange::Kind kind) {
    switch (kind) {
        case SchemaChange::Kind::DropTable:
            return "drop table";
        case SchemaChange::Kind::DropView:
            return "drop view";
        case SchemaChange::Kind::AlterTable:
            return "alter table";
        case SchemaChange::Kind::CreateIndex:
            return "create index";
        case SchemaChange::Kind::DropIndex:
            return "drop index";
        case SchemaChange::Kind::CreateTable:
            return "create table";
        case SchemaChange::Kind::CreateView:
            return "create view";
    }
    return "?";
}

const char* nameOf(preview::Refusal refusal) {
    switch (refusal) {
        case preview::Refusal::NotRefused:
            return "none";
        case preview::Refusal::Attach:
            return "attach";
        case preview::Refusal::Detach:
            return "detach";
        case preview::Refusal::Vacuum:
            return "vacuum";
        case preview::Refusal::Pragma:
            return "pragma";
        case preview::Refusal::LoadExtension:
            return "function";
        case preview::Refusal::TransactionControl:
            return "transaction";
    }
    return "?";
}

const char* nameOf(StatementEffect::Kind kind) {
    switch (kind) {
        case StatementEffect::Kind::Delete:
            return " delete";
        case StatementEffect::Kind::Update:
            return " update";
        case StatementEffect::Kind::Insert:
            return " insert";
        case StatementEffect::Kind::Other:
            return "";
    }
    return "?";
}

std::string lineOf(const StatementEffect& statement) {
    std::ostringstream out;
    switch (statement.outcome) {
        case StatementEffect::Outcome::Failed:
            return "failed: " + statement.error;
        case StatementEffect::Outcome::Stopped:
            return "stopped";
        case StatementEffect::Outcome::NotRun:
            return "not run";
        case StatementEffect::Outcome::Refused:
            out << "refused " << nameOf(statement.refusal);
            if (!statement.refusedName.empty()) out << " " << statement.refusedName;
            return out.str();
        case StatementEffect::Outcome::Ran:
            break;
    }
    out << "ran" << nameOf(statement.kind);
    if (statement.kind != StatementEffect::Kind::Other && statement.changes == 0) out << " nothing";
    for (const preview::TableChanges& table : statement.tables) {
        out << " | " << table.table;
        writeCounts(out, table.own);
        if (table.dependent.total() != 0) {
            out << " dependent";
            writeCounts(out, table.dependent);
        }
        out << " of " << table.rowsBefore;
    }
    for (const SchemaChange& change : statement.schema) {
        out << " | " << nameOf(change.kind) << " " << change.name;
        if (change.rows) out << " (" << *change.rows << " rows)";
    }
    if (statement.rows) {
        out << " | rows " << statement.rows->count << (statement.rows->more ? "+" : "") << " of ";
        for (std::size_t i = 0; i < statement.rows->columns.size(); ++i)
            out << (i == 0 ? "" : ",") << statement.rows->columns[i];
    }
    return out.str();
}

}  // namespace

std::string makeTarget(const TempDir& folder, bool wal) {
    std::string path = folder.file("target.db");
    RawConnection target(path);
    if (wal) target.run("PRAGMA journal_mode = WAL");
    target.run(R"sql(
        CREATE TABLE parent(id INTEGER PRIMARY KEY, name TEXT, region TEXT);
        CREATE TABLE child(id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parent(id) ON DELETE CASCADE,
                           note TEXT);
        CREATE TABLE audit(what TEXT, parent_id INTEGER);
        CREATE TRIGGER parent_deleted AFTER DELETE ON parent BEGIN
            INSERT INTO audit VALUES ('deleted', old.id);
        END;
        CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
            INSERT INTO parent SELECT i, 'name ' || i, CASE WHEN i <= 10 THEN 'A' ELSE 'B' END FROM n;
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29)
            INSERT INTO child SELECT i + 1, i / 3 + 1, 'note ' || i FROM n;
        INSERT INTO settings VALUES ('mode', 'off'), ('level', '1'), ('owner', 'ops'), ('region', 'A'), ('zone', 'z');
    )sql");
    return path;
}

std::map<std::string, std::string> folderFingerprint(const TempDir& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        files[entry.path().filename().string()] = sha256Of(entry.path());
    return files;
}

std::vector<std::string> linesOf(const preview::Effect& effect) {
    std::vector<std::string> lines;
    for (const StatementEffect& statement : effect.statements) lines.push_back(lineOf(statement));
    return lines;
}

}  // namespace velmarin::testing
