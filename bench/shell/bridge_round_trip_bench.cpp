// The bridge's round trip in the real web view: the page calls an operation
// and waits for its promise, one call after another; the time is taken in the
// page, from the call to its settled promise. The page's clock ticks in whole
// milliseconds, so fast calls are timed in batches and a call's latency is
// its batch's time divided by the batch size. Reported per benchmark: calls
// per second and the median latency of one call.
//
// HasDefaultDB shows the bridge's own cost. The listings run on tables of
// 10 000, 100 000 and 1 000 000 pending rows: "Listing" is a listing sent
// whole to a freshly loaded page (App already holds its text, so the time is
// the reply's delivery and the page's parse), "ListingUnchanged" is the same
// call again with nothing changed, answered "unchanged".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include "app/app.hpp"
#include "desktop/app_bindings.hpp"
#include "shell/file_tree.hpp"
#include "shell/gtk/testing/controller.hpp"
#include "shell/window.hpp"

namespace {

using namespace velmarin;
using namespace std::chrono_literals;

shell::gtk::testing::Controller* controller = nullptr;

// Makes queries.db in the working directory with the Approval table.
void makeDatabase() {
    sqlite3* db = nullptr;
    sqlite3_open("queries.db", &db);
    sqlite3_exec(db, "CREATE TABLE Approval (id TEXT, query TEXT, approved INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Fills the table with `count` pending rows, unless it holds them already.
void fillTable(int count) {
    static int filled = -1;
    if (filled == count) return;
    sqlite3* db = nullptr;
    sqlite3_open("queries.db", &db);
    const std::string sql =
        "BEGIN; DELETE FROM Approval;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(count) +
        ") "
        "INSERT INTO Approval SELECT i, 'SELECT * FROM orders WHERE customer_id = ' || i || ' AND status = ''open''', 0 "
        "FROM n; COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot fill the benchmark table: %s\n", error);
        std::exit(1);
    }
    sqlite3_close(db);
    filled = count;
}

// Runs `batches` batches of `batchSize` sequential calls of `expression` in
// the page; each iteration's time is the page's own measure of its calls.
void roundTrips(benchmark::State& state, const std::string& expression, int batches, int batchSize) {
    const std::string size = std::to_string(batchSize);
    const std::string script =
        "const times = [];"
        "for (let b = 0; b < " +
        std::to_string(batches) +
        "; ++b) {"
        "  const start = performance.now();"
        "  for (let i = 0; i < " +
        size + "; ++i) await " + expression +
        ";"
        "  times.push((performance.now() - start) / " +
        size +
        "); }"
        "return times";
    std::vector<double> latencies;
    for (auto _ : state) {
        const shell::gtk::testing::ScriptResult result = controller->evaluate(script);
        if (!result.ok) {
            state.SkipWithError(result.value.c_str());
            break;
        }
        const std::vector<double> times = nlohmann::json::parse(result.value).get<std::vector<double>>();
        double total = 0;
        for (double t : times) total += t * batchSize;
        state.SetIterationTime(total / 1000.0);
        latencies.insert(latencies.end(), times.begin(), times.end());
    }
    if (latencies.empty()) return;
    std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(latencies.size() * batchSize), benchmark::Counter::kIsRate);
    state.counters["median_ms"] = latencies[latencies.size() / 2];
}

void BM_HasDefaultDB(benchmark::State& state) {
    roundTrips(state, "velmarin.main.App.HasDefaultDB()", 20, 10);
}
BENCHMARK(BM_HasDefaultDB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One listing sent whole per iteration: the page is reloaded first (not
// timed), so it holds no earlier result to be told is unchanged.
void BM_Listing(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    fillTable(rows);
    const std::string listing = "velmarin.main.App.GetPendingQueries()";
    controller->evaluate("await " + listing + "; return null");  // App lists and keeps the text
    std::vector<double> seconds;
    for (auto _ : state) {
        const int loads = controller->completedLoads();
        controller->evaluate("location.reload(); return null");
        if (!controller->waitForLoads(loads + 1, 60s)) {
            state.SkipWithError("the page did not load again");
            break;
        }
        const shell::gtk::testing::ScriptResult result =
            controller->evaluate("const start = performance.now(); const rows = await " + listing +
                                 ";"
                                 "return {ms: performance.now() - start, rows: rows.length}");
        const nlohmann::json outcome = result.ok ? nlohmann::json::parse(result.value) : nlohmann::json();
        if (!result.ok || outcome["rows"] != rows) {
            state.SkipWithError(result.ok ? "the listing came back short" : result.value.c_str());
            break;
        }
        seconds.push_back(outcome["ms"].get<double>() / 1000.0);
        state.SetIterationTime(seconds.back());
    }
    if (seconds.empty()) return;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
}
BENCHMARK(BM_Listing)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same listing again, nothing changed: answered "unchanged".
void BM_ListingUnchanged(benchmark::State& state) {
    fillTable(static_cast<int>(state.range(0)));
    controller->evaluate("await velmarin.main.App.GetPendingQueries(); return null");
    roundTrips(state, "velmarin.main.App.GetPendingQueries()", 10, 10);
}
BENCHMARK(BM_ListingUnchanged)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // A working directory of its own holding the benchmark's database.
    char folder[] = "/tmp/velmarin-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
    makeDatabase();

    // Its recent files and decision log in the scratch folder.
    App app(std::filesystem::path("state"), "decisions.sqlite");
    shell::WindowOptions options;
    options.title = "bench";
    options.width = 900;
    options.height = 700;
    auto page = std::make_shared<shell::MemoryFileTree>();
    page->add("index.html", "<!DOCTYPE html><head><title>bench</title></head><body></body>");
    options.pageFiles = page;
    options.onStartup = [&](shell::Context& context) { app.startup(context); };
    options.onShutdown = [&](shell::Context& context) { app.shutdown(context); };
    bindApp(options.bindings, app);
    int status = 0;
    std::thread driver;
    const auto onWindowCreated = [&](shell::gtk::testing::Controller& window) {
        driver = std::thread([&window, &status] {
            controller = &window;
            const bool ready = window.waitForLoads(1, 60s) &&
                               window.evaluate("return await velmarin.main.App.LoadDefaultDB()").value == "true";
            if (ready) {
                benchmark::RunSpecifiedBenchmarks();
            } else {
                std::fprintf(stderr, "the page did not load or could not connect\n");
                status = 1;
            }
            window.close();
        });
    };
    try {
        shell::gtk::testing::runWithController(std::move(options), nullptr, onWindowCreated);
    } catch (const shell::StartFailure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        status = 1;
    }
    // The driver gives up on a window that has gone.
    if (driver.joinable()) driver.join();
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(status);
}
