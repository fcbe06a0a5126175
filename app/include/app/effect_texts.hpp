#pragma once
// The Turkish texts of a query's preview on its target database: the lines
// of the detail dialog's "Etkisi", the short form of the pending table's
// "Etki" column, the total of an approve-all, the preview's findings and
// the target's dialog.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/interface_texts.hpp"
#include "preview/effect.hpp"
#include "preview/finding.hpp"

namespace velmarin::texts {

inline constexpr std::string_view kPickTargetTitle = "Hedef Veritabanı Seç";
// Said under "Etkisi": the copy runs with foreign keys on.
inline constexpr std::string_view kForeignKeysAssumed =
    "Önizleme yabancı anahtarların açık olduğunu varsayar; onları kullanan programlar çoğunlukla böyle çalışır.";

// One line a change, in the order the statements made them, e.g.
// "t: 10 / 100 satır silinecek", "child: 30 satır bağlı olarak silinecek",
// "Hedefte çalışmıyor: no such table: nope", "Sorgu 10 satır döndürecek".
std::vector<std::string> effectLines(const preview::Effect& effect);

// The pending table's short form: "10 satır" (rows changed), "tümü: 100"
// (every row of a table deleted or updated), "hata" (a statement fails on
// the target), "—" (nothing to tell, or no preview).
std::string effectInShort(const preview::Effect& effect);

// The approve-all confirmation's total over totals (preview::totalsByTable):
// "Bu onaylar toplam N satırı değiştirecek (tablo başına: t 10, u 2)", or
// that they change none.
std::string approvalsTotal(const std::vector<preview::TableChanges>& totals);
// Said in place of the total over a listing of more than most queries,
// which is not previewed.
std::string noApprovalsTotal(std::size_t most);

// The lines of a preview the log kept with a decision (see
// effect_facts.hpp), as "Etkisi" showed them then: effectLines of a query's
// effect, approvalsTotal of an approve-all's total, or one line saying that
// the facts cannot be read.
std::vector<std::string> shownEffectLines(std::string_view facts);

FindingText findingText(preview::Finding finding);

}  // namespace velmarin::texts
