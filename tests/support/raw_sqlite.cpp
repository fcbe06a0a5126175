#include "support/raw_sqlite.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velmarin::testing {

RawConnection::RawConnection(const std::string& path, std::chrono::milliseconds lockWait) {
    if (sqlite3_open(path.c_str(), &handle_) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(handle_);
    sqlite3_busy_timeout(handle_, static_cast<int>(lockWait.count()));
}

RawConnection::~RawConnection() {
    sqlite3_close_v2(handle_);
}

void RawConnection::run(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        ADD_FAILURE() << "SQL failed: " << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

int RawConnection::tryRun(const std::string& sql) {
    return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::vector<std::vector<Cell>> RawConnection::rows(const std::string& sql) {
    std::vector<std::vector<Cell>> result;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << sql << ": " << sqlite3_errmsg(handle_);
        return result;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
            }
        }
        result.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << "SQL failed: " << sql << ": " << sqlite3_errmsg(handle_);
    sqlite3_finalize(statement);
    return result;
}

int openDescriptorsTo(const std::string& path) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error) return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == target) ++count;
    }
    return count;
}

}  // namespace velmarin::testing
