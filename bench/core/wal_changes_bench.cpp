// Reading another connection's commits from a WAL-mode file's log, on a file
// of 1 000 000 rows whose log holds about a thousand frames of commits of one
// row each (SQLite checkpoints at that size by default): the mark of the log
// read from its start, the mark read again from the last one with nothing
// new, and the changes after one more committed insert. Beside them, the
// cheapest check that reads the whole table, its count and largest rowid.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "review/changes/wal_changes.hpp"

namespace {

constexpr int kRows = 1000000;
constexpr std::uintmax_t kLogFrames = 1000;

void run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(sql + ": " + reason);
    }
}

// The file and the writer connection that keeps its log, made on first use
// in a folder removed at exit.
class LoggedFile {
public:
    static LoggedFile& instance() {
        static LoggedFile file;
        return file;
    }

    ~LoggedFile() {
        sqlite3_close(writer_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& path() const { return path_; }
    void insertRow() {
        run(writer_, "INSERT INTO Approval (query) VALUES (printf('%040d', " + std::to_string(++next_) + "))");
    }
    sqlite3* writer() const { return writer_; }

private:
    LoggedFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        path_ = (folder_ / "queries.db").string();
        sqlite3_open(path_.c_str(), &writer_);
        run(writer_,
            "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
            "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER NOT NULL DEFAULT 0);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kRows) + ") INSERT INTO Approval (query) SELECT printf('%040d', i) FROM n;" +
                "PRAGMA wal_checkpoint(TRUNCATE);");
        next_ = kRows;
        const std::uintmax_t frameBytes = 24 + 4096;
        while (std::filesystem::file_size(path_ + "-wal") < 32 + kLogFrames * frameBytes) insertRow();
    }

    std::filesystem::path folder_;
    std::string path_;
    sqlite3* writer_ = nullptr;
    int next_ = 0;
};

void BM_WalMarkFromTheStart(benchmark::State& state) {
    LoggedFile& file = LoggedFile::instance();
    for (auto _ : state) {
        const velmarin::review::WalChangeReader reader(file.path());
        benchmark::DoNotOptimize(reader.mark());
    }
}
BENCHMARK(BM_WalMarkFromTheStart)->Unit(benchmark::kMicrosecond);

void BM_WalMarkAgainUnchanged(benchmark::State& state) {
    const velmarin::review::WalChangeReader reader(LoggedFile::instance().path());
    reader.mark();
    for (auto _ : state) benchmark::DoNotOptimize(reader.mark());
}
BENCHMARK(BM_WalMarkAgainUnchanged)->Unit(benchmark::kMicrosecond);

void BM_WalChangesAfterOneInsert(benchmark::State& state) {
    LoggedFile& file = LoggedFile::instance();
    const velmarin::review::WalChangeReader reader(file.path());
    velmarin::review::WalMark since = reader.mark();
    std::size_t ranges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.insertRow();
        state.ResumeTiming();
        velmarin::review::WalMark now;
        const velmarin::review::WalChanges changes = reader.changesSince(since, now);
        if (changes.unknown) state.SkipWithError("the changes of one insert were unknown");
        ranges += changes.rowidRanges.size();
        since = now;
    }
    state.counters["ranges"] = benchmark::Counter(static_cast<double>(ranges), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WalChangesAfterOneInsert)->Unit(benchmark::kMicrosecond);

void BM_WholeTableCountAndLargestRowid(benchmark::State& state) {
    LoggedFile& file = LoggedFile::instance();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(file.writer(), "SELECT count(*), max(id) FROM Approval", -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_step(statement);
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}
BENCHMARK(BM_WholeTableCountAndLargestRowid)->Unit(benchmark::kMicrosecond);

}  // namespace
