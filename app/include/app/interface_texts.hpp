#pragma once
// The Turkish texts the process shows the user itself, outside the page:
// the window's title, the dialogs' buttons, the open-file dialog and its
// failure, the connection error, the error box when the page's renderer is lost and the desktop
// notification of new queries, the export of the decision history and the
// verification of its log; and the texts of the findings of a query's
// analysis, which the page is sent with their codes. The page's other texts
// live in the page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decisions/verification.hpp"
#include "review/store/approval_store.hpp"
#include "sqltext/finding.hpp"

namespace velmarin::texts {

inline constexpr std::string_view kWindowTitle = "Kelvora Sorgu Onaylayıcı";
// The program and its licence, as the About box names them.
inline constexpr std::string_view kProgramName = "Kelvora Sorgu Onaylayıcı (velmarin)";
inline constexpr std::string_view kLicence = "Tescilli yazılım. © 2026 Kelvora, tüm hakları saklıdır.";

// The buttons of the file dialogs and of the message box, each with the
// letter that Alt picks it by after the underscore.
inline constexpr std::string_view kOpenButton = "_Aç";
inline constexpr std::string_view kSaveButton = "_Kaydet";
inline constexpr std::string_view kCancelButton = "_Vazgeç";
inline constexpr std::string_view kOkButton = "_Tamam";

inline constexpr std::string_view kPickDatabaseTitle = "SQLite Veritabanı Seç";
inline constexpr std::string_view kDatabaseFilesFilter = "SQLite Veritabanları";
// The open-file dialog could not hand over the chosen file (one that is not
// on this computer's file system, for instance).
inline constexpr std::string_view kPickFailedTitle = "Dosya Seçilemedi";
inline constexpr std::string_view kPickFailed =
    "Seçilen dosya açılamadı. Bu bilgisayardaki bir SQLite veritabanı dosyası seçin.";

inline constexpr std::string_view kConnectionErrorTitle = "Bağlantı Hatası";
// Put before the database's error text when the file opened but could not
// be read.
inline constexpr std::string_view kDatabaseUnreachable = "Veritabanına erişilemedi: ";

// The error box when the page's renderer died and could not be restored.
inline constexpr std::string_view kRendererLostTitle = "Hata";
inline constexpr std::string_view kRendererLostMessage =
    "Web görünümünün işlemi çöktü; uygulamanın yeniden başlatılması gerekiyor.";

// The notification's title for count new queries: "N yeni sorgu onay bekliyor".
std::string newQueriesWaiting(std::size_t count);

// The decision log could not be opened, for reason (SQLite's text); no
// decision is made while it cannot.
std::string decisionLogUnavailable(const std::string& reason);
// A decision's entries could not be written to the log, for reason; the
// decision was not made.
std::string decisionNotLogged(const std::string& reason);
// A reason of length characters, longer than the most that is kept.
std::string reasonTooLong(std::size_t length, std::size_t most);
// Why a decision could not be taken back; nothing was changed.
std::string takeBackRefused(TakeBackRefused::Reason reason);

// The save dialog of an export of the decision history, the name it
// suggests (the stem, followed by ".csv" or ".jsonl") and its filters.
inline constexpr std::string_view kExportDecisionsTitle = "Karar Geçmişini Dışa Aktar";
inline constexpr std::string_view kExportFileStem = "karar-gecmisi";
inline constexpr std::string_view kCsvFilesFilter = "CSV Dosyaları";
inline constexpr std::string_view kJsonLinesFilesFilter = "JSON Lines Dosyaları";
// The save dialog could not hand over the chosen place (one that is not on
// this computer's file system, for instance).
inline constexpr std::string_view kExportPlaceUnusable =
    "Seçilen konuma yazılamıyor. Bu bilgisayarda bir klasör seçin.";
// The export could not be written, for reason; no file is left half written.
std::string decisionsNotExported(const std::string& reason);

// What the verification of the decision log found: the log whole with its
// count of entries, or the first bad entry's seq and what is wrong with it.
std::string decisionLogIntact(std::int64_t count);
std::string decisionLogBroken(std::int64_t seq, decisions::Fault fault);

// A finding's short title, and a sentence that says what it means.
struct FindingText {
    std::string_view title;
    std::string_view sentence;
};
FindingText findingText(sqltext::Finding finding);

}  // namespace velmarin::texts
