#include "queue_file.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

namespace velmarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kWriterMode = "--write-rows";

void check(int code, sqlite3* db, const char* what) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

sqlite3* openQueue(const std::filesystem::path& queue) {
    sqlite3* db = nullptr;
    check(sqlite3_open(queue.c_str(), &db), db, "open");
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void makeQueue(const std::filesystem::path& path, long pending, Journal journal) {
    // Made under another name and renamed once whole, so that an interrupted
    // run leaves no half-made file to be taken for a made one.
    const std::filesystem::path making = path.string() + ".making";
    std::filesystem::remove(making);
    sqlite3* db = openQueue(making);
    check(sqlite3_exec(db, journal == Journal::Wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr,
                       nullptr, nullptr),
          db, "journal mode");
    check(sqlite3_exec(db, "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER); BEGIN", nullptr,
                       nullptr, nullptr),
          db, "create");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Approval VALUES (?, ?, ?)", -1, &insert, nullptr), db, "prepare");
    const long total = pending + pending / 10;
    for (long i = 1; i <= total; ++i) {
        const std::string id = std::to_string(i);
        const std::string query =
            "SELECT * FROM orders WHERE customer_id = " + id + " AND status = 'open' ORDER BY created_at";
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, query.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, i % 11 == 0 ? 1 : 0);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    // The last connection's close folds the write-ahead log into the file,
    // which is then whole on its own.
    sqlite3_close(db);
    std::filesystem::rename(making, path);
}

[[noreturn]] void writeRows(const std::filesystem::path& queue, double rowsPerSecond) {
    sqlite3* db = openQueue(queue);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Approval VALUES (?, ?, 0)", -1, &insert, nullptr), db, "prepare");
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rowsPerSecond));
    auto next = Clock::now();
    for (long n = 1;; ++n) {
        const std::string id = "writer-" + std::to_string(n);
        const std::string query = "SELECT * FROM events WHERE writer_row = " + std::to_string(n);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, query.c_str(), -1, SQLITE_TRANSIENT);
        // A busy file is tried again at the next row's turn.
        sqlite3_step(insert);
        sqlite3_reset(insert);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

Journal journalNamed(const std::string& name) {
    if (name == "wal") return Journal::Wal;
    if (name == "rollback") return Journal::Rollback;
    std::fprintf(stderr, "--journal takes wal or rollback, not %s\n", name.c_str());
    std::exit(2);
}

const char* journalName(Journal journal) {
    return journal == Journal::Wal ? "wal" : "rollback";
}

std::filesystem::path pristineQueue(const std::filesystem::path& folder, long pending, Journal journal) {
    std::filesystem::path path = folder / ("queue-" + std::to_string(pending) + "-" + journalName(journal) + ".db");
    if (!std::filesystem::exists(path)) makeQueue(path, pending, journal);
    return path;
}

void copyQueue(const std::filesystem::path& pristine, const std::filesystem::path& copy) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(copy.string() + suffix);
    std::filesystem::copy_file(pristine, copy);
}

void changeFirstPendingRow(const std::filesystem::path& queue, const std::string& text) {
    sqlite3* db = openQueue(queue);
    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(db,
                             "UPDATE Approval SET query = ? WHERE rowid = "
                             "(SELECT min(rowid) FROM Approval WHERE approved = 0)",
                             -1, &update, nullptr),
          db, "prepare");
    sqlite3_bind_text(update, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(update), db, "update");
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// Started with fork-free posix_spawn: this process runs threads.
Writer::Writer(const std::filesystem::path& queue, double rowsPerSecond) {
    const std::string rate = std::to_string(rowsPerSecond);
    const std::string path = queue.string();
    char* argv[] = {const_cast<char*>("velmarin_review_scale_bench"), const_cast<char*>(kWriterMode),
                    const_cast<char*>(path.c_str()), const_cast<char*>(rate.c_str()), nullptr};
    if (posix_spawn(&pid_, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
}

Writer::~Writer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void runWriterIfAsked(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == kWriterMode) writeRows(argv[2], std::stod(argv[3]));
}

}  // namespace velmarin::bench
