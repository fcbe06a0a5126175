#include "target_reader.hpp"

#include <sys/stat.h>

#include <string_view>
#include <thread>

#include "sqlite/error.hpp"

namespace velmarin::preview {
namespace {

// How long the copy waits for a writer of the target between pieces, at
// most, before it gives up.
constexpr std::chrono::seconds kLockWait{10};
constexpr std::chrono::milliseconds kLockRetry{1};
// A copy that the target's writers made start again this often is finished
// under one read transaction: it then keeps a writer of a rollback-journal
// target waiting for its whole length, but it ends.
constexpr int kRestartsBeforeOneSnapshot = 8;

bool lockedOut(int rc) {
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// The target's name as a URI that opens it read-only, its WAL index
// included: a reader of a WAL database otherwise writes its read marks into
// the -shm file. Every byte of the path but letters, digits, "/" and
// "-._~" is percent-encoded, so that no byte of it reads as a parameter.
std::string readOnlyUri(const std::string& path) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::string_view("/-._~").find(c) != std::string_view::npos) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(kDigits[byte >> 4]);
            uri.push_back(kDigits[byte & 0x0F]);
        }
    }
    return uri + "?mode=ro&readonly_shm=1";
}

}  // namespace

TargetReader::TargetReader(const std::string& path) : path_(path) {
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(readOnlyUri(path).c_str(), &connection,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
    connection_.reset(connection);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(connection, rc);
    sqlite3_extended_result_codes(connection, 1);
    sqlite3_busy_timeout(connection, static_cast<int>(std::chrono::milliseconds(kLockWait).count()));
}

TargetState TargetReader::state() {
    TargetState state;
    state.dataVersion = integerOf(connection_.get(), "PRAGMA data_version");
    struct stat status {};
    if (::stat(path_.c_str(), &status) == 0) {
        state.device = status.st_dev;
        state.inode = status.st_ino;
        state.size = status.st_size;
        state.modifiedNanoseconds =
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    }
    return state;
}

std::int64_t TargetReader::databaseBytes() {
    return integerOf(connection_.get(), "PRAGMA page_count") * integerOf(connection_.get(), "PRAGMA page_size");
}

ConnectionHandle TargetReader::copy(int pagesPerStep) {
    sqlite3* memory = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    ConnectionHandle destination(memory);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(memory, rc);
    sqlite3_extended_result_codes(memory, 1);
    // An in-memory destination cannot change its page size while copying.
    runOwn(memory, "PRAGMA page_size = " + std::to_string(integerOf(connection_.get(), "PRAGMA page_size")));

    const std::string journalMode = [&] {
        const StatementHandle statement = prepareOwn(connection_.get(), "PRAGMA journal_mode");
        if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::string();
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        return std::string(text != nullptr ? text : "");
    }();
    // A reader of a WAL database keeps no writer waiting: the copy reads
    // one snapshot under one read transaction.
    const bool oneSnapshot = journalMode == "wal";
    if (oneSnapshot) runOwn(connection_.get(), "BEGIN");
    try {
        if (oneSnapshot) (void)integerOf(connection_.get(), "SELECT count(*) FROM sqlite_schema");
        copyInPieces(destination.get(), pagesPerStep);
    } catch (...) {
        if (oneSnapshot) sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (oneSnapshot) runOwn(connection_.get(), "ROLLBACK");
    return destination;
}

void TargetReader::copyInPieces(sqlite3* destination, int pagesPerStep) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", connection_.get(), "main");
    if (backup == nullptr) throw sqlite::Error::fromConnection(destination, sqlite3_errcode(destination));
    const auto giveUpAt = std::chrono::steady_clock::now() + kLockWait;
    int rc = SQLITE_OK;
    int lastRemaining = -1;
    int restartsHere = 0;
    bool holding = false;
    while (true) {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_OK) {
            const int remaining = sqlite3_backup_remaining(backup);
            if (lastRemaining >= 0 && remaining >= lastRemaining) {
                ++restarts_;
                ++restartsHere;
            }
            lastRemaining = remaining;
            if (!holding && restartsHere >= kRestartsBeforeOneSnapshot &&
                sqlite3_exec(connection_.get(), "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                             nullptr) == SQLITE_OK)
                holding = true;
            continue;
        }
        if (lockedOut(rc) && std::chrono::steady_clock::now() < giveUpAt) {
            std::this_thread::sleep_for(kLockRetry);
            continue;
        }
        break;
    }
    if (holding) sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw sqlite::Error::fromConnection(destination, rc);
}

}  // namespace velmarin::preview
