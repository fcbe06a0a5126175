// The preview at two target sizes, 10 MB with 100 000 rows and 200 MB with
// 2 000 000: the first preview, which makes the copy, and a later one on the
// kept copy (a statement touching 1 000 rows; a DELETE of a tenth of the
// table), with the process's memory grown by the copy. Then how long
// another process's writes to the target are held up while copies are
// made, in each journal mode: the longest single commit it waited for, and
// the copies' own longest read lock.
// The targets are made once, in a folder removed at the end.
//
//   taskset -c 0,1 ./build/bench/preview/velmarin_preview_bench

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "preview/target_preview.hpp"

namespace {

namespace preview = velmarin::preview;

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarin-preview-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

private:
    std::filesystem::path folder_;
};

Scratch& scratch() {
    static Scratch folder;
    return folder;
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error != nullptr ? error : "";
        sqlite3_free(error);
        throw std::runtime_error(sql + ": " + text);
    }
}

// A target of rows rows of about 100 bytes each, made once per size and mode.
std::string targetOf(std::int64_t rows, const std::string& journalMode = "DELETE") {
    static std::map<std::string, std::string> made;
    const std::string name = "target-" + std::to_string(rows) + "-" + journalMode + ".db";
    if (made.contains(name)) return made[name];
    std::string path = scratch().file(name);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA journal_mode = " + journalMode);
    exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, region INTEGER, payload TEXT)");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                 ") INSERT INTO t SELECT i, i % 10, printf('%.80c', 'x') FROM n");
    sqlite3_close(db);
    made[name] = path;
    return path;
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGE_SIZE);
}

void check(const preview::Effect& effect) {
    if (effect.unavailable) throw std::runtime_error("no preview: " + effect.unavailable->error);
    if (effect.statements.empty() || effect.statements[0].outcome != preview::StatementEffect::Outcome::Ran)
        throw std::runtime_error("the statement did not run");
}

const char* kTouchThousand = "UPDATE t SET region = region + 1 WHERE id <= 1000";
const char* kDeleteTenth = "DELETE FROM t WHERE region = 3";

void FirstPreview(benchmark::State& state) {
    const std::string path = targetOf(state.range(0));
    std::int64_t grown = 0;
    for (auto _ : state) {
        const std::int64_t before = residentBytes();
        preview::TargetPreview previewer(path);
        check(previewer.preview(kTouchThousand));
        grown = std::max(grown, residentBytes() - before);
    }
    state.counters["memory_MB"] = static_cast<double>(grown) / (1 << 20);
    state.counters["target_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}
BENCHMARK(FirstPreview)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LaterPreview(benchmark::State& state, const char* sql) {
    const std::string path = targetOf(state.range(0));
    preview::TargetPreview previewer(path);
    check(previewer.preview(sql));
    for (auto _ : state) check(previewer.preview(sql));
}
BENCHMARK_CAPTURE(LaterPreview, TouchingAThousandRows, kTouchThousand)
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LaterPreview, DeletingATenth, kDeleteTenth)
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond);

// Another process commits one row at a time into the target until told to
// stop, and answers the longest commit it waited for, in microseconds.
class Writer {
public:
    explicit Writer(const std::string& path) {
        int answer[2];
        if (pipe(answer) != 0) throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(answer[0]);
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_busy_timeout(db, 10'000);
            std::int64_t longest = 0;
            while (!stopRequested()) {
                const auto start = std::chrono::steady_clock::now();
                sqlite3_exec(db, "INSERT INTO t(region, payload) VALUES (0, 'written')", nullptr, nullptr, nullptr);
                const auto took = std::chrono::steady_clock::now() - start;
                longest = std::max<std::int64_t>(longest,
                                                 std::chrono::duration_cast<std::chrono::microseconds>(took).count());
                usleep(2000);
            }
            sqlite3_close(db);
            (void)!write(answer[1], &longest, sizeof longest);
            _exit(0);
        }
        close(answer[1]);
        answer_ = answer[0];
    }
    // Stops the writer; its longest wait in milliseconds.
    double stop() {
        kill(pid_, SIGUSR1);
        std::int64_t longest = 0;
        (void)!read(answer_, &longest, sizeof longest);
        close(answer_);
        waitpid(pid_, nullptr, 0);
        return static_cast<double>(longest) / 1000.0;
    }

private:
    static bool stopRequested() {
        static std::atomic<bool> stop{false};
        static const bool installed = [] {
            signal(SIGUSR1, [](int) { stop.store(true); });
            return true;
        }();
        (void)installed;
        return stop.load();
    }
    pid_t pid_ = -1;
    int answer_ = -1;
};

void WriterHeldUpByCopies(benchmark::State& state, const std::string& journalMode) {
    const std::string path = targetOf(state.range(0), journalMode);
    Writer writer(path);
    usleep(50'000);
    std::chrono::microseconds longestHold{0};
    int passes = 0;
    int underOneLock = 0;
    for (auto _ : state) {
        preview::TargetPreview previewer(path);
        check(previewer.preview("SELECT count(*) FROM t"));
        const preview::CopyReport report = previewer.lastCopy();
        longestHold = std::max(longestHold, report.longestWriterHold);
        passes += report.passesInPieces;
        underOneLock += report.finishedUnderOneLock ? 1 : 0;
    }
    state.counters["longest_write_ms"] = writer.stop();
    // The copy's own view: its longest read lock that kept writers out,
    // the passes in pieces it made, the copies finished under one lock.
    state.counters["longest_hold_ms"] = static_cast<double>(longestHold.count()) / 1000.0;
    state.counters["passes"] = passes;
    state.counters["under_one_lock"] = underOneLock;
}
BENCHMARK_CAPTURE(WriterHeldUpByCopies, RollbackJournal, std::string("DELETE"))
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(WriterHeldUpByCopies, Wal, std::string("WAL"))
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
