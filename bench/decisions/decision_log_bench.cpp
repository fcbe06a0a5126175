// Approve-all at scale with and without the decision log: the log's own
// append of a million entries in one transaction, the store's approve-all
// of a million pending rows without a log, and the same approve-all through
// a store that logs it. Then the approved listing of a million rows, all
// approved through the log, without the log and with each row checked
// against its approval: the first listing, which reads the log's
// approvals, and a later one after a change to the file, which reads only
// what the log gained. Every iteration works on fresh files or a fresh
// store, made while the clock is paused.
// Then the history screen over a million entries: its selection and a
// page of its rows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "decisions/decision_log.hpp"
#include "log/log.hpp"
#include "review/decision/decision_journal.hpp"
#include "review/store/approval_store.hpp"

namespace {

using velmarin::decisions::DecidedRow;
using velmarin::decisions::IdClass;

// A folder removed, with its files, when the benchmark ends.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmarin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // A path in the folder, its files (with a log's -wal and -shm) removed.
    std::string freshPath(const std::string& name) const {
        const std::filesystem::path path = folder_ / name;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
        return path.string();
    }

private:
    std::filesystem::path folder_;
};

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A reviewed file of rows pending rows, written by one statement.
std::string pendingFile(const Scratch& scratch, std::int64_t rows) {
    std::string file = scratch.freshPath("pending.db");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    exec(
        db,
        "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER);"
        "INSERT INTO Approval (id, query, approved) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
            std::to_string(rows) +
            ") "
            "SELECT x, 'UPDATE orders SET status = ''shipped'' WHERE customer_id = ' || x || ' AND status = ''open''', 0 "
            "FROM n;");
    sqlite3_close(db);
    return file;
}

velmarin::decisions::BatchHeader approveAllHeader() {
    return {velmarin::decisions::Action::ApproveAll, velmarin::decisions::currentReviewer(), "/srv/queue/approvals.db",
            "", "1.0.0"};
}

std::vector<DecidedRow> generatedRows(std::int64_t count) {
    std::vector<DecidedRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (std::int64_t id = 1; id <= count; ++id)
        rows.push_back({{IdClass::Integer, std::to_string(id)},
                        "UPDATE orders SET status = 'shipped' WHERE customer_id = " + std::to_string(id) +
                            " AND status = 'open'"});
    return rows;
}

// The log's append alone: range(0) entries in one transaction into an
// empty log.
void AppendToLog(benchmark::State& state) {
    Scratch scratch;
    const std::vector<DecidedRow> rows = generatedRows(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string file = scratch.freshPath("decisions.sqlite");
        velmarin::decisions::DecisionLog log(file);
        state.ResumeTiming();
        log.append(approveAllHeader(), rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The store's approve-all of range(0) pending rows, without the log.
void ApproveAllWithoutLog(benchmark::State& state) {
    Scratch scratch;
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = pendingFile(scratch, state.range(0));
        velmarin::ApprovalStore store;
        store.connect(file);
        state.ResumeTiming();
        store.approveAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    velmarin::log::setSink(std::move(previous));
}

// The same approve-all through a store that logs it (the rows it approves
// appended to the log before the file is committed), into an empty log.
void ApproveAllWithLog(benchmark::State& state) {
    Scratch scratch;
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = pendingFile(scratch, state.range(0));
        velmarin::DecisionJournal journal(scratch.freshPath("decisions.sqlite"));
        velmarin::ApprovalStore store(velmarin::sqlite::kBusyTimeout, &journal);
        store.connect(file);
        state.ResumeTiming();
        store.approveAll();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    velmarin::log::setSink(std::move(previous));
}

// The history screen over a log of range(0) entries, all of the connected
// file, made once: App's DecisionHistory with filter, then the first page
// of rows (100) of what it selected, or the page at the middle with
// middlePage.
void History(benchmark::State& state, const std::string& filter, bool middlePage) {
    Scratch scratch;
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    const std::string reviewed = pendingFile(scratch, 1);
    const std::string logPath = scratch.freshPath("decisions.sqlite");
    {
        velmarin::decisions::BatchHeader header = approveAllHeader();
        header.filePath = reviewed;
        velmarin::decisions::DecisionLog(logPath).append(header, generatedRows(state.range(0)));
    }
    velmarin::App app(scratch.freshPath("recent"), logPath);
    app.requestOpen(reviewed);
    app.TakeOpenRequest();
    std::int64_t selected = 0;
    for (auto _ : state) {
        const nlohmann::json listing = nlohmann::json::parse(*app.DecisionHistory(filter).text);
        selected = listing["count"];
        benchmark::DoNotOptimize(app.DecisionHistoryRows(listing["tag"], middlePage ? selected / 2 : 0, 100));
    }
    state.counters["selected"] = static_cast<double>(selected);
    velmarin::log::setSink(std::move(previous));
}

BENCHMARK_CAPTURE(History, OnlyThisFile, R"({"onlyThisFile":true})", false)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(History, OnlyThisFileMiddlePage, R"({"onlyThisFile":true})", true)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(History, Everything, R"({})", false)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(History, ActionWithNoEntries, R"({"action":"reject","onlyThisFile":true})", false)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(History, TextInOneQuery, R"({"text":"customer_id = 777777 ","onlyThisFile":true})", false)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(History, TimeRange, R"({"fromMs":0,"untilMs":32503680000000,"onlyThisFile":true})", false)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A reviewed file of range(0) approved rows, and a log whose entries
// approved each of them with the text it holds.
struct ApprovedFiles {
    std::string file;
    std::string log;
};

ApprovedFiles approvedFiles(const Scratch& scratch, std::int64_t rows) {
    ApprovedFiles files{pendingFile(scratch, rows), scratch.freshPath("decisions.sqlite")};
    sqlite3* db = nullptr;
    sqlite3_open(files.file.c_str(), &db);
    exec(db, "UPDATE Approval SET approved = 1");
    sqlite3_close(db);
    velmarin::decisions::BatchHeader header = approveAllHeader();
    header.filePath = std::filesystem::weakly_canonical(files.file).string();
    velmarin::decisions::DecisionLog(files.log).append(header, generatedRows(rows));
    return files;
}

// The approved ranged listing on a store connected afresh: with the log,
// its first listing reads every approval from it.
void ApprovedListing(benchmark::State& state, bool withLog) {
    Scratch scratch;
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    const ApprovedFiles files = approvedFiles(scratch, state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto journal = std::make_unique<velmarin::DecisionJournal>(files.log);
        auto store = std::make_unique<velmarin::ApprovalStore>(velmarin::sqlite::kBusyTimeout,
                                                               withLog ? journal.get() : nullptr);
        store->connect(files.file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->approvedListing());
        // The store's risk worker finishes the listing's risks as it goes:
        // not part of the listing.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    velmarin::log::setSink(std::move(previous));
}

// A later approved listing, after another program changed one row's text:
// the log's approvals are known, the listing is made again, and the changed
// row carries its mark.
void ApprovedListingAgain(benchmark::State& state, bool withLog) {
    Scratch scratch;
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    const ApprovedFiles files = approvedFiles(scratch, state.range(0));
    velmarin::DecisionJournal journal(files.log);
    velmarin::ApprovalStore store(velmarin::sqlite::kBusyTimeout, withLog ? &journal : nullptr);
    store.connect(files.file);
    // The first listing's risks are made before the timed listings begin.
    store.listingLevels(nlohmann::json::parse(*store.approvedListing().summary.text)["tag"]);
    sqlite3* other = nullptr;
    sqlite3_open(files.file.c_str(), &other);
    std::int64_t change = 0;
    const auto changeRow = [&] {
        exec(other, "UPDATE Approval SET query = 'SELECT " + std::to_string(++change) + "' WHERE id = 7");
    };
    // One listing of a changed file untimed: the first one that the
    // process's heap must hold beside the last costs fresh pages, once.
    changeRow();
    store.approvedListing();
    for (auto _ : state) {
        state.PauseTiming();
        changeRow();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.approvedListing());
    }
    sqlite3_close(other);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    velmarin::log::setSink(std::move(previous));
}

BENCHMARK(AppendToLog)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ApproveAllWithoutLog)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ApproveAllWithLog)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ApprovedListing, WithoutLog, false)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(ApprovedListing, WithLog, true)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(ApprovedListingAgain, WithoutLog, false)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(ApprovedListingAgain, WithLog, true)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
