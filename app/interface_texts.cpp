#include "app/interface_texts.hpp"

#include <array>

namespace velmarin::texts {
namespace {

// In the order of sqltext::Finding.
constexpr std::array<FindingText, sqltext::kFindingCount> kFindingTexts = {{
    {"WHERE olmadan DELETE", "DELETE bir WHERE koşulu olmadan tablonun bütün satırlarını siler."},
    {"WHERE olmadan UPDATE", "UPDATE bir WHERE koşulu olmadan tablonun bütün satırlarını değiştirir."},
    {"Her zaman doğru WHERE",
     "WHERE koşulu her satır için doğru; DELETE ya da UPDATE tablonun bütün satırlarına uygulanır."},
    {"DROP",
     "DROP bir tabloyu, görünümü, veritabanını, şemayı ya da tetikleyiciyi içindekilerle birlikte kalıcı "
     "olarak siler."},
    {"DROP INDEX", "DROP INDEX bir dizini siler; veriler kalır, ama o dizini kullanan sorgular yavaşlayabilir."},
    {"TRUNCATE", "TRUNCATE tablonun bütün satırlarını tek seferde siler."},
    {"Birden çok ifade",
     "Metinde birden çok SQL ifadesi var; hepsi birlikte çalışır ve risk düzeyi en riskli olanınkidir."},
    {"Görünmeyen karakterler",
     "Metinde ekranda görünmeyen karakterler var (sıfır genişlikli ya da yön değiştiren karakterler, NUL); metin "
     "çalışacağından farklı okunabilir."},
    {"Veritabanı denetimi",
     "ATTACH, DETACH, PRAGMA, VACUUM INTO ya da load_extension veritabanı dosyalarına, ayarlarına ya da yüklenen "
     "koda dokunur."},
    {"Erişim denetimi", "GRANT, REVOKE ya da kullanıcı ve rol komutları kimin neye erişebileceğini değiştirir."},
    {"İşlem denetimi",
     "BEGIN, COMMIT, ROLLBACK, SAVEPOINT ya da RELEASE bir işlemi başlatır ya da bitirir; başka değişikliklerin kalıcı "
     "olup olmayacağını belirler."},
    {"Şema değişikliği", "CREATE ya da ALTER veritabanının yapısını değiştirir."},
    {"Veri değişikliği", "INSERT, REPLACE, MERGE, UPDATE ya da DELETE tablodaki verileri değiştirir."},
    {"Okunamayan metin", "Metin kapanmamış bir dizgeyle, adla ya da yorumla bitiyor; SQL olarak tam okunamıyor."},
    {"SELECT *", "SELECT * bütün sütunları getirir; tablonun sütunları değişince sonuç da değişir."},
    {"Sütun listesi olmadan INSERT",
     "INSERT sütunları adlandırmıyor; değerler tablonun o anki sütun sırasına göre yerleşir."},
}};

}  // namespace

std::string newQueriesWaiting(std::size_t count) {
    return std::to_string(count) + " yeni sorgu onay bekliyor";
}

std::string decisionLogUnavailable(const std::string& reason) {
    return "Karar günlüğü açılamadı: " + reason;
}

std::string decisionsNotExported(const std::string& reason) {
    return "Karar geçmişi dışa aktarılamadı: " + reason;
}

std::string decisionLogIntact(std::int64_t count) {
    return "Günlük bütün: " + std::to_string(count) + " karar";
}

namespace {

std::string_view faultText(decisions::Fault fault) {
    switch (fault) {
        case decisions::Fault::None:
            break;
        case decisions::Fault::SequenceGap:
            return "sıra numarası bir öncekinin ardından gelmiyor; bir kayıt silinmiş ya da yeniden numaralanmış";
        case decisions::Fault::ChainBroken:
            return "önceki kaydın özeti tutmuyor; bir kayıt silinmiş, eklenmiş ya da yeri değiştirilmiş";
        case decisions::Fault::QueryChanged:
            return "sorgu metni kayıtlı özetiyle eşleşmiyor; sorgu değiştirilmiş";
        case decisions::Fault::EntryChanged:
            return "kaydın alanları kayıtlı özetini vermiyor; kayıt değiştirilmiş";
        case decisions::Fault::TimeBackwards:
            return "kaydın zamanı bir önceki kayıttan daha erken";
        case decisions::Fault::Unreadable:
            return "kaydın bir alanı günlüğün yazdığı biçimde okunamıyor";
    }
    return "kayıt bozuk";
}

}  // namespace

std::string decisionLogBroken(std::int64_t seq, decisions::Fault fault) {
    return "Günlük bozuk: ilk bozuk kayıt #" + std::to_string(seq) + " (" + std::string(faultText(fault)) + ")";
}

std::string decisionNotLogged(const std::string& reason) {
    return "Karar günlüğe yazılamadı: " + reason;
}

std::string reasonTooLong(std::size_t length, std::size_t most) {
    return "Gerekçe en çok " + std::to_string(most) + " karakter olabilir; yazılan " + std::to_string(length) +
           " karakter.";
}

FindingText findingText(sqltext::Finding finding) {
    return kFindingTexts[static_cast<std::size_t>(finding)];
}

}  // namespace velmarin::texts

namespace velmarin::texts {

std::string takeBackRefused(TakeBackRefused::Reason reason) {
    using Reason = TakeBackRefused::Reason;
    switch (reason) {
        case Reason::NoFile:
            return "Bağlı bir veritabanı ya da karar günlüğü yok; hiçbir şey değiştirilmedi.";
        case Reason::NoSuchDecision:
            return "Bu karar günlükte tek bir sorgunun onayı ya da reddi olarak bulunamadı; hiçbir şey "
                   "değiştirilmedi.";
        case Reason::OtherFile:
            return "Bu karar başka bir veritabanı dosyasında verildi; hiçbir şey değiştirilmedi.";
        case Reason::NotOneRow:
            return "Bu karar aynı kimlikli birden çok sorguyu birlikte kapsıyor; geri alınamaz, hiçbir şey "
                   "değiştirilmedi.";
        case Reason::DecidedSince:
            return "Sorgu bu karardan sonra yeniden karara bağlandı ya da karar zaten geri alındı; hiçbir şey "
                   "değiştirilmedi.";
        case Reason::RowChanged:
            return "Sorgu bu karardan sonra veritabanında değişti (aynı kimlikle yeni bir satır eklendi ya da "
                   "onaylanan metin değişti); hiçbir şey değiştirilmedi.";
    }
    return "Karar geri alınamadı; hiçbir şey değiştirilmedi.";
}

}  // namespace velmarin::texts
