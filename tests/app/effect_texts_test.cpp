// The Turkish lines of "Etkisi", the pending table's short form and the
// approve-all total, for previews made on a small target; and the same
// lines worded again from the facts the decision log keeps of a preview.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/effect_facts.hpp"
#include "app/effect_texts.hpp"
#include "preview/target_preview.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

struct WordingCase {
    std::string sql;
    std::vector<std::string> lines;
    std::string inShort;
};

class EffectTexts : public ::testing::Test {
protected:
    EffectTexts() {
        RawConnection(target_).run(R"sql(
            CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);
            CREATE TABLE child(id INTEGER PRIMARY KEY, t_id REFERENCES t(id) ON DELETE CASCADE);
            CREATE TABLE audit(what);
            CREATE TRIGGER t_updated AFTER UPDATE ON t BEGIN INSERT INTO audit VALUES (new.id); END;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
                INSERT INTO t SELECT i, 'n' || i FROM n;
            INSERT INTO child VALUES (1, 1), (2, 1), (3, 2);
        )sql");
    }

    TempDir folder_;
    std::string target_ = folder_.file("target.db");
};

TEST_F(EffectTexts, WordEachKindOfEffect) {
    preview::Limits limits;
    limits.statementTime = std::chrono::milliseconds(200);
    preview::TargetPreview previewer(target_, limits);
    const WordingCase cases[] = {
        {"DELETE FROM t WHERE id <= 10",
         {"t: 10 / 100 satır silinecek", "child: 3 satır bağlı olarak silinecek"},
         "13 satır"},
        {"DELETE FROM t", {"t: 100 / 100 satır silinecek", "child: 3 satır bağlı olarak silinecek"}, "tümü: 100"},
        {"UPDATE t SET name = 'x' WHERE id = 1",
         {"t: 1 / 100 satır güncellenecek", "audit: 1 satır bağlı olarak eklenecek"},
         "2 satır"},
        {"UPDATE t SET name = 'x' WHERE id = 0", {"Hiçbir satır değişmeyecek"}, "0 satır"},
        {"INSERT INTO audit VALUES (1), (2)", {"audit: 2 satır eklenecek"}, "2 satır"},
        {"DROP TABLE child", {"child: tablo silinecek (3 satır)"}, "—"},
        {"ALTER TABLE t ADD COLUMN note", {"t: tablo değiştirilecek"}, "—"},
        {"CREATE INDEX t_name ON t(name)", {"t_name: dizin oluşturulacak"}, "—"},
        {"SELECT * FROM t WHERE id < 11", {"Sorgu 10 satır döndürecek"}, "—"},
        {"DELETE FROM nope", {"Hedefte çalışmıyor: no such table: nope"}, "hata"},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c",
         {"Önizleme 2 saniyede bitmedi"},
         "—"},
        {"PRAGMA writable_schema = ON",
         {"Önizlemede çalıştırılmadı: PRAGMA writable_schema veritabanının ayarlarına dokunur"},
         "—"},
        {"DELETE FROM nope; DELETE FROM t",
         {"Hedefte çalışmıyor: no such table: nope", "Önizlemede çalıştırılmadı: önceki ifade tamamlanmadı"},
         "hata"},
    };
    for (const WordingCase& c : cases) {
        const preview::Effect effect = previewer.preview(c.sql);
        EXPECT_EQ(texts::effectLines(effect), c.lines) << c.sql;
        EXPECT_EQ(texts::effectInShort(effect), c.inShort) << c.sql;
        EXPECT_EQ(texts::shownEffectLines(effectFacts(effect)), c.lines) << "from the log's facts: " << c.sql;
    }
}

TEST_F(EffectTexts, SayWhyThereIsNoPreview) {
    preview::Limits limits;
    limits.largestCopy = 4096;
    const preview::Effect tooLarge = preview::TargetPreview(target_, limits).preview("DELETE FROM t");
    ASSERT_EQ(texts::effectLines(tooLarge).size(), 1u);
    EXPECT_TRUE(texts::effectLines(tooLarge)[0].starts_with("Hedef önizleme için çok büyük: "))
        << texts::effectLines(tooLarge)[0];
    EXPECT_EQ(texts::effectInShort(tooLarge), "—");
    const preview::Effect missing = preview::TargetPreview(folder_.file("missing.db")).preview("DELETE FROM t");
    EXPECT_TRUE(texts::effectLines(missing).at(0).starts_with("Hedef açılamadı: "));
    for (const preview::Effect* effect : {&tooLarge, &missing})
        EXPECT_EQ(texts::shownEffectLines(effectFacts(*effect)), texts::effectLines(*effect));
}

TEST_F(EffectTexts, TotalTheApprovalsByTable) {
    preview::TargetPreview previewer(target_);
    const std::vector<preview::Effect> effects =
        previewer.previewInOrder({"DELETE FROM t WHERE id = 1", "UPDATE t SET name = 'y' WHERE id <= 3"});
    const std::vector<preview::TableChanges> totals = preview::totalsByTable({&effects[0], &effects[1]});
    const std::string total = "Bu onaylar toplam 7 satırı değiştirecek (tablo başına: t 3, child 2, audit 2)";
    EXPECT_EQ(texts::approvalsTotal(totals), total);
    EXPECT_EQ(texts::shownEffectLines(totalFacts(totals)), std::vector<std::string>{total});
    const std::vector<preview::Effect> queries = previewer.previewInOrder({"SELECT * FROM t", "DELETE FROM t WHERE 0"});
    EXPECT_EQ(texts::approvalsTotal(preview::totalsByTable({&queries[0], &queries[1]})),
              "Bu onaylar hiçbir satırı değiştirmeyecek");
}

// Facts this program does not write, as a hand-edited log may hold: said
// to be unreadable, never worded as an effect.
TEST(ShownEffectLines, OfFactsNotAsTheProgramWritesThemSayTheyCannotBeRead) {
    for (const char* facts : {"", "not json", "[]", "{}", R"({"statements":[{"outcome":"exploded"}]})",
                              R"({"statements":[{"kind":"delete"}]})", R"({"statements":[{"outcome":1}]})",
                              R"({"totals":[{"deleted":1}]})", R"({"unavailable":{"reason":"bored"}})"})
        EXPECT_EQ(texts::shownEffectLines(facts), std::vector<std::string>{"Önizlemenin kaydı okunamadı"}) << facts;
}

}  // namespace
}  // namespace velmarin::testing
