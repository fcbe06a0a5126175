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

#include "decisions/log_error.hpp"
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
// The file's Approval is a view: a decision on it would change nothing.
inline constexpr std::string_view kApprovalIsAView =
    "Bu dosyadaki Approval bir tablo değil, bir görünüm (view): onaylar ve retler dosyada hiçbir şeyi "
    "değiştirmez. Dosya olduğu gibi bırakıldı.";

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
// count of entries, of which unknown have an unknown outcome, and the
// number of checkpoints that hold, the newest of them taken at
// newestTimeMs; or the first bad entry's seq and what is wrong with it; or
// the file damaged, with SQLite's finding.
std::string decisionLogIntact(std::int64_t count, std::int64_t unknown = 0, std::size_t checkpoints = 0,
                              std::int64_t newestTimeMs = 0);
std::string decisionLogBroken(std::int64_t seq, decisions::Fault fault);
std::string decisionLogDamaged(const std::string& finding);
// A checkpoint taken at timeMs that the log no longer agrees with: the
// log holds fewer entries (logCount) than it counted (count); its last
// entry, #seq, is another now; its signature is not good; it is another
// log's.
std::string logShortened(std::int64_t count, std::int64_t logCount, std::int64_t timeMs);
std::string logRewritten(std::int64_t seq, std::int64_t timeMs);
std::string checkpointSignatureBad(std::int64_t timeMs);
std::string checkpointOfAnotherLog(std::int64_t timeMs);
// The file picked to verify the log with is not a checkpoint.
inline constexpr std::string_view kNotACheckpoint = "Kontrol noktası okunamadı: bu dosya bir kontrol noktası değil";
// The open dialog of the checkpoint to verify the log with, and its filter.
inline constexpr std::string_view kPickCheckpointTitle = "Kontrol Noktası Seç";
inline constexpr std::string_view kCheckpointFilesFilter = "Kontrol Noktaları";
// A UTC time as the verdicts name it: "04.01.2027 08:15:02 UTC".
std::string utcTime(std::int64_t timeMs);

// The decision log's failure for the user: its kind in words where the
// kind says more than SQLite's text ("disk dolu", "bu dosya bir karar
// günlüğü değil"), else that text.
std::string logFailureReason(decisions::LogFailure failure, const std::string& detail);

// A finding's short title, and a sentence that says what it means.
struct FindingText {
    std::string_view title;
    std::string_view sentence;
};
FindingText findingText(sqltext::Finding finding);

}  // namespace velmarin::texts
