#include "app/effect_texts.hpp"

#include "app/effect_facts.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace velmarin::texts {
namespace {

using preview::SchemaChange;
using preview::StatementEffect;

// In the order of preview::Finding.
constexpr std::array<FindingText, preview::kFindingCount> kPreviewFindingTexts = {{
    {"Çok satır etkileniyor",
     "Önizlemede ifade bir tablonun en az 1000 satırını ya da yüzde 10'undan fazlasını siliyor veya değiştiriyor."},
    {"Hiç satır etkilenmiyor",
     "Önizlemede DELETE ya da UPDATE hiçbir satırı değiştirmiyor; koşulu beklenen satırları bulmuyor olabilir."},
    {"Hedefte çalışmıyor", "Önizlemede ifade hedef veritabanında hata veriyor."},
    {"Önizleme tamamlanmadı", "Önizleme 2 saniyede bitmedi ya da ifade önizlemede çalıştırılmadı."},
}};

std::string tableName(const preview::TableChanges& table) {
    return table.database == "main" ? table.table : table.database + "." + table.table;
}

std::string n(std::int64_t count) {
    return std::to_string(count);
}

std::string megabytes(std::int64_t bytes) {
    return n((bytes + (1 << 20) - 1) >> 20) + " MB";
}

std::string refusalReason(const StatementEffect& statement) {
    const std::string& name = statement.refusedName;
    switch (statement.refusal) {
        case preview::Refusal::Attach:
            return "ATTACH başka bir veritabanı dosyası açar (" + name + ")";
        case preview::Refusal::Detach:
            return "DETACH bağlı bir veritabanını ayırır";
        case preview::Refusal::Vacuum:
            return "VACUUM veritabanını yeniden yazar, INTO ile yeni bir dosyaya";
        case preview::Refusal::Pragma:
            return "PRAGMA " + name + " veritabanının ayarlarına dokunur";
        case preview::Refusal::LoadExtension:
            return name + "() veritabanının dışındaki koda ulaşır";
        case preview::Refusal::TransactionControl:
            return name + " önizlemenin işlemini bitirir";
        case preview::Refusal::NotRefused:
            break;
    }
    return "izin verilmedi";
}

void addTableLines(const preview::TableChanges& table, std::vector<std::string>& lines) {
    const std::string name = tableName(table) + ": ";
    const std::string of = " / " + n(table.rowsBefore);
    if (table.own.deleted != 0) lines.push_back(name + n(table.own.deleted) + of + " satır silinecek");
    if (table.own.updated != 0) lines.push_back(name + n(table.own.updated) + of + " satır güncellenecek");
    if (table.own.inserted != 0) lines.push_back(name + n(table.own.inserted) + " satır eklenecek");
    if (table.dependent.deleted != 0)
        lines.push_back(name + n(table.dependent.deleted) + " satır bağlı olarak silinecek");
    if (table.dependent.updated != 0)
        lines.push_back(name + n(table.dependent.updated) + " satır bağlı olarak güncellenecek");
    if (table.dependent.inserted != 0)
        lines.push_back(name + n(table.dependent.inserted) + " satır bağlı olarak eklenecek");
}

std::string schemaLine(const SchemaChange& change) {
    std::string name = change.name + ": ";
    switch (change.kind) {
        case SchemaChange::Kind::DropTable:
            return name + "tablo silinecek (" + n(change.rows.value_or(0)) + " satır)";
        case SchemaChange::Kind::DropView:
            return name + "görünüm silinecek";
        case SchemaChange::Kind::AlterTable:
            return name + "tablo değiştirilecek";
        case SchemaChange::Kind::CreateIndex:
            return name + "dizin oluşturulacak";
        case SchemaChange::Kind::DropIndex:
            return name + "dizin silinecek";
        case SchemaChange::Kind::CreateTable:
            return name + "tablo oluşturulacak";
        case SchemaChange::Kind::CreateView:
            return name + "görünüm oluşturulacak";
    }
    return name;
}

void addStatementLines(const StatementEffect& statement, std::vector<std::string>& lines) {
    switch (statement.outcome) {
        case StatementEffect::Outcome::Failed:
            lines.push_back("Hedefte çalışmıyor: " + statement.error);
            return;
        case StatementEffect::Outcome::Stopped:
            lines.emplace_back("Önizleme 2 saniyede bitmedi");
            return;
        case StatementEffect::Outcome::Refused:
            lines.push_back("Önizlemede çalıştırılmadı: " + refusalReason(statement));
            return;
        case StatementEffect::Outcome::NotRun:
            lines.emplace_back("Önizlemede çalıştırılmadı: önceki ifade tamamlanmadı");
            return;
        case StatementEffect::Outcome::Ran:
            break;
    }
    for (const SchemaChange& change : statement.schema) lines.push_back(schemaLine(change));
    for (const preview::TableChanges& table : statement.tables) addTableLines(table, lines);
    const bool deletesOrUpdates =
        statement.kind == StatementEffect::Kind::Delete || statement.kind == StatementEffect::Kind::Update;
    if (deletesOrUpdates && statement.changes == 0) lines.emplace_back("Hiçbir satır değişmeyecek");
    if (statement.rows && statement.kind == StatementEffect::Kind::Other) {
        lines.push_back(statement.rows->more ? "Sorgu " + n(statement.rows->count) + " satırdan fazlasını döndürecek"
                                             : "Sorgu " + n(statement.rows->count) + " satır döndürecek");
    }
}

}  // namespace

std::vector<std::string> effectLines(const preview::Effect& effect) {
    if (effect.unavailable) {
        const preview::Unavailable& why = *effect.unavailable;
        if (why.reason == preview::Unavailable::Reason::TooLarge)
            return {"Hedef önizleme için çok büyük: " + megabytes(why.size) + " (en çok " + megabytes(why.limit) + ")"};
        return {"Hedef açılamadı: " + why.error};
    }
    std::vector<std::string> lines;
    for (const StatementEffect& statement : effect.statements) addStatementLines(statement, lines);
    return lines;
}

std::string effectInShort(const preview::Effect& effect) {
    if (effect.unavailable) return "—";
    std::int64_t changed = 0;
    bool changesRows = false;
    for (const StatementEffect& statement : effect.statements) {
        if (statement.outcome == StatementEffect::Outcome::Failed) return "hata";
        if (statement.kind != StatementEffect::Kind::Other) changesRows = true;
        for (const preview::TableChanges& table : statement.tables) {
            const std::int64_t whole = table.own.deleted + table.own.updated;
            if (table.rowsBefore > 0 && whole == table.rowsBefore) return "tümü: " + n(table.rowsBefore);
            changed += table.own.total() + table.dependent.total();
        }
    }
    if (changed == 0 && !changesRows) return "—";
    return n(changed) + " satır";
}

std::string approvalsTotal(const std::vector<preview::TableChanges>& totals) {
    std::int64_t all = 0;
    std::string perTable;
    for (const preview::TableChanges& table : totals) {
        const std::int64_t changed = table.own.total() + table.dependent.total();
        all += changed;
        if (changed != 0) perTable += (perTable.empty() ? "" : ", ") + tableName(table) + " " + n(changed);
    }
    if (all == 0) return "Bu onaylar hiçbir satırı değiştirmeyecek";
    return "Bu onaylar toplam " + n(all) + " satırı değiştirecek (tablo başına: " + perTable + ")";
}

std::string noApprovalsTotal(std::size_t most) {
    return "Sorgu sayısı " + std::to_string(most) + "'den fazla olduğu için onayların toplam etkisi hesaplanmadı";
}

std::vector<std::string> shownEffectLines(std::string_view facts) {
    const std::optional<ReadFacts> read = readFacts(facts);
    if (!read) return {"Önizlemenin kaydı okunamadı"};
    if (read->totals) return {approvalsTotal(*read->totals)};
    return effectLines(*read->effect);
}

FindingText findingText(preview::Finding finding) {
    return kPreviewFindingTexts[static_cast<std::size_t>(finding)];
}

}  // namespace velmarin::texts
