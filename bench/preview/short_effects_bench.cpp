// The pending table's short forms of a screenful of rows (40 texts, each
// updating 1 000 rows of a target of 100 000) made by App's worker at its
// lowest priority: from the request until the last is told, once made
// anew on a kept copy and once from the memo; and the same while the
// processors are kept busy by threads of the usual priority, so that what
// the worker leaves the rest of the program shows as its own slowdown;
// and the detail dialog's preview beside the worker.
//
//   taskset -c 0,1 ./build/bench/preview/velmarin_short_effects_bench

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/short_effects.hpp"

namespace {

namespace preview = velmarin::preview;
using velmarin::ShortEffects;

constexpr int kScreenful = 40;

// A target of 100 000 rows in a folder of its own, removed at the end.
class Target {
public:
    Target() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarin-short-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        const char* sql =
            "CREATE TABLE t(id INTEGER PRIMARY KEY, region INTEGER, payload TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO t SELECT i, i % 10, printf('%.80c', 'x') FROM n;";
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("no target");
        sqlite3_close(db);
    }
    ~Target() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string path() const { return (folder_ / "target.db").string(); }

private:
    std::filesystem::path folder_;
};

const Target& target() {
    static const Target made;
    return made;
}

// The texts of a screenful; round makes them differ from another round's.
std::vector<std::string> screenful(int round) {
    std::vector<std::string> texts;
    for (int row = 0; row < kScreenful; ++row) {
        const int first = (row * 1000 + round) % 99'000 + 1;
        texts.push_back("UPDATE t SET region = region + 1 WHERE id BETWEEN " + std::to_string(first) + " AND " +
                        std::to_string(first + 999));
    }
    return texts;
}

// Threads of the usual priority that keep every processor of the run busy
// while they live.
class BusyProcessors {
public:
    BusyProcessors() {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyProcessors() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Each iteration: a screenful asked for and waited for until all is told.
void ScreenfulOfShortForms(benchmark::State& state, bool fromTheMemo, bool busy) {
    auto previewer = std::make_shared<preview::TargetPreview>(target().path());
    previewer->preview("");  // the copy, made once before
    ShortEffects worker([&] { return previewer; },
                        [](const std::string&, const std::vector<ShortEffects::ShortForm>&) {});
    int round = 0;
    if (fromTheMemo) {
        worker.want(screenful(round));
        worker.waitIdle();
    }
    std::optional<BusyProcessors> load;
    if (busy) load.emplace();
    for (auto _ : state) {
        worker.want(screenful(fromTheMemo ? 0 : ++round));
        worker.waitIdle();
    }
    state.counters["previews"] = static_cast<double>(worker.previewsMade());
}
BENCHMARK_CAPTURE(ScreenfulOfShortForms, MadeAnew, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ScreenfulOfShortForms, FromTheMemo, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ScreenfulOfShortForms, MadeAnewOnBusyProcessors, false, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The detail dialog's preview of a statement touching 1 000 rows, alone
// (0) and while the worker has a new screenful to make (1): the dialog's
// preview waits for the one the worker is making, if any, and holds back
// the rest.
void DialogPreviewBesideTheWorker(benchmark::State& state) {
    auto previewer = std::make_shared<preview::TargetPreview>(target().path());
    previewer->preview("");
    ShortEffects worker([&] { return previewer; },
                        [](const std::string&, const std::vector<ShortEffects::ShortForm>&) {});
    int round = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            state.PauseTiming();
            worker.want(screenful(++round));
            state.ResumeTiming();
        }
        const ShortEffects::Priority reviewerWaits(worker);
        benchmark::DoNotOptimize(previewer->preview("UPDATE t SET region = 0 WHERE id <= 1000"));
    }
    worker.waitIdle();
}
BENCHMARK(DialogPreviewBesideTheWorker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
