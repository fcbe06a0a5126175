#pragma once
// The Turkish texts the process shows the user itself, outside the page:
// the window's title, the open-file dialog, the connection error and the
// desktop notification of new queries; and the texts of the findings of a
// query's analysis, which the page is sent with their codes. The page's
// other texts live in the page.

#include <cstddef>
#include <string>
#include <string_view>

#include "sqltext/finding.hpp"

namespace velmarin::texts {

inline constexpr std::string_view kWindowTitle = "Kelvora Sorgu Onaylayıcı";

inline constexpr std::string_view kPickDatabaseTitle = "SQLite Veritabanı Seç";
inline constexpr std::string_view kDatabaseFilesFilter = "SQLite Veritabanları";

inline constexpr std::string_view kConnectionErrorTitle = "Bağlantı Hatası";
// Put before the database's error text when the file opened but could not
// be read.
inline constexpr std::string_view kDatabaseUnreachable = "Veritabanına erişilemedi: ";

// The notification's title for count new queries: "N yeni sorgu onay bekliyor".
std::string newQueriesWaiting(std::size_t count);

// A finding's short title, and a sentence that says what it means.
struct FindingText {
    std::string_view title;
    std::string_view sentence;
};
FindingText findingText(sqltext::Finding finding);

}  // namespace velmarin::texts
