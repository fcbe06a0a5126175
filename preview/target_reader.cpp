#include "target_reader.hpp"

#include <sys/stat.h>

#include <string_view>
#include <thread>

#include "rollback_copy.hpp"
#include "sqlite/error.hpp"

namespace velmarin::preview {
namespace {

// How long the target's connection waits for a writer that is committing,
// at most, before the copy gives up, and how often it tries again.
constexpr std::chrono::seconds kLockWait{10};
constexpr std::chrono::microseconds kLockRetry{500};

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

TargetReader::TargetReader(const std::string& path) : path_(path), connection_(openReadOnly(path, &waitingSince_)) {}

ConnectionHandle TargetReader::openReadOnly(const std::string& path, Clock::time_point* waitingSince) {
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(readOnlyUri(path).c_str(), &connection,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
    ConnectionHandle handle(connection);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(connection, rc);
    sqlite3_extended_result_codes(connection, 1);
    if (waitingSince != nullptr) sqlite3_busy_handler(connection, &TargetReader::tryAgainSoon, waitingSince);
    return handle;
}

// A writer of a rollback-journal target that is about to commit keeps new
// readers out (its pending lock) while it waits, in its own busy handler's
// growing sleeps, for the readers it met to go. SQLite's busy timeout
// would sleep ever longer too, and the reader would look in only now and
// then: a writer that commits without pausing would keep it out for good.
// Looking often costs the writer nothing.
int TargetReader::tryAgainSoon(void* waitingSince, int triesBefore) {
    auto& since = *static_cast<Clock::time_point*>(waitingSince);
    const auto now = Clock::now();
    if (triesBefore == 0) since = now;
    if (now - since >= kLockWait) return 0;
    std::this_thread::sleep_for(kLockRetry);
    return 1;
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

ConnectionHandle TargetReader::copy(const Limits& limits, CopyReport& report) {
    const std::string journalMode = [&] {
        const StatementHandle statement = prepareOwn(connection_.get(), "PRAGMA journal_mode");
        if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::string();
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        return std::string(text != nullptr ? text : "");
    }();
    if (journalMode != "wal") {
        if (!second_) second_ = openReadOnly(path_, nullptr);
        return copyRollbackTarget(connection_.get(), second_.get(), limits, report);
    }
    report = CopyReport{};
    return copyWalSnapshot();
}

// A reader of a WAL database keeps no writer waiting: the copy reads one
// snapshot under one read transaction, through the backup API.
ConnectionHandle TargetReader::copyWalSnapshot() {
    sqlite3* memory = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    ConnectionHandle destination(memory);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(memory, rc);
    sqlite3_extended_result_codes(memory, 1);
    // An in-memory destination cannot change its page size while copying.
    runOwn(memory, "PRAGMA page_size = " + std::to_string(integerOf(connection_.get(), "PRAGMA page_size")));

    runOwn(connection_.get(), "BEGIN");
    try {
        (void)integerOf(connection_.get(), "SELECT count(*) FROM sqlite_schema");
        backupWhole(destination.get());
    } catch (...) {
        sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    runOwn(connection_.get(), "ROLLBACK");
    return destination;
}

void TargetReader::backupWhole(sqlite3* destination) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", connection_.get(), "main");
    if (backup == nullptr) throw sqlite::Error::fromConnection(destination, sqlite3_errcode(destination));
    const auto giveUpAt = Clock::now() + kLockWait;
    // A WAL reader is locked out only for a moment, while another
    // connection recovers or restarts the log.
    int rc = sqlite3_backup_step(backup, -1);
    while (lockedOut(rc) && Clock::now() < giveUpAt) {
        std::this_thread::sleep_for(kLockRetry);
        rc = sqlite3_backup_step(backup, -1);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw sqlite::Error::fromConnection(destination, rc);
}

}  // namespace velmarin::preview
