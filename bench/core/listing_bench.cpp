// A listing of many pending rows, from the statement to the tagged JSON text
// the page receives, or to the keys and text hashes of a listing read a
// range at a time (with and without each row's risk), against loops that
// only step the same statement and read its three columns: by the column
// readers, and from values fetched once per column, as the listing reads a
// common row. Then the approval store's listing after another connection's
// commit (its page cache read again) and with nothing changed (the kept
// text), and one decision by id on the largest table; a search, the first
// listing of shapes and the one after a row was added; the page's refresh
// of both kinds after a change, and their first listings after a connect.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "log/log.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/listing_scan.hpp"
#include "review/listing/risk_worker.hpp"
#include "review/listing/row_json.hpp"
#include "review/rows/content_tag.hpp"
#include "review/store/approval_store.hpp"
#include "sqlite/database.hpp"

namespace {

constexpr const char* kPendingListing = "SELECT id, query, approved FROM Approval WHERE approved = 0";

// The benchmark's database files, one per row count, made on first use in a
// folder removed at exit.
class Files {
public:
    ~Files() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& withPendingRows(std::int64_t rows) { return withRows(rows, false); }

    // With approvedToo, one approved row follows every ten pending ones, as
    // in a queue that is reviewed as it fills.
    const std::string& withRows(std::int64_t pendingRows, bool approvedToo) {
        const std::int64_t rows = approvedToo ? pendingRows + pendingRows / 10 : pendingRows;
        auto found = files_.find({rows, approvedToo});
        if (found != files_.end()) return found->second;
        if (folder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "velmarin-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
            folder_ = pattern;
        }
        std::string file = (folder_ / ((approvedToo ? "mixed-" : "pending-") + std::to_string(rows) + ".db")).string();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // One statement writes every row, so even a million rows take a second.
        std::string sql =
            "CREATE TABLE Approval (id INTEGER PRIMARY KEY, query TEXT, approved INTEGER);"
            "INSERT INTO Approval (id, query, approved) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
            std::to_string(rows) +
            ") "
            "SELECT x, 'SELECT * FROM orders WHERE customer_id = ' || x || ' AND status = \"open\"', " +
            (approvedToo ? "x % 11 = 0" : "0") + " FROM n;";
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            throw std::runtime_error(error != nullptr ? error : "cannot fill the database");
        sqlite3_close(db);
        return files_.emplace(std::pair{rows, approvedToo}, file).first->second;
    }

private:
    std::filesystem::path folder_;
    std::map<std::pair<std::int64_t, bool>, std::string> files_;
};

Files files;

// Another program's commit, after which a listing must read the table again.
// It adds a row to a table of its own, so the listing stays the same.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA synchronous = OFF; CREATE TABLE IF NOT EXISTS Tick (n)", nullptr, nullptr, nullptr);
    }
    ~OtherWriter() { sqlite3_close(db_); }
    void commit() { sqlite3_exec(db_, "INSERT INTO Tick VALUES (1)", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// Connects store to file; a file that cannot be connected skips the
// benchmark with the reason.
void connectOrSkip(velmarin::ApprovalStore& store, const std::string& file, benchmark::State& state) {
    try {
        store.connect(file);
    } catch (const velmarin::ConnectionFailed& failure) {
        state.SkipWithError(failure.what());
    }
}

// How ListingToJson lists (its range(1)).
enum ListingMode : std::int64_t {
    kWhole,              // the whole listing
    kRanged,             // the scan of a listing read a range at a time: each row's key and text hash
    kRangedWithRisk,     // and each row's risk, until published by the worker, with a memo kept from listing
                         // to listing, as the store keeps it
    kRangedEveryTextNew  // the same with a new memo each time, so every text is analysed: a file's first listing
};

// A ranged listing as the store keeps it, scanned (with its texts added to
// memo when there is one, and its risks made by worker, which ends the
// memo's listing); answers its number of rows.
std::size_t listRanged(velmarin::sqlite::Database& database, velmarin::RiskMemo* memo, velmarin::RiskWorker* worker) {
    constexpr std::uint64_t kSeed = 0x5eed;
    velmarin::ListingScan scan =
        velmarin::scanListing(database, "approved = 0", kSeed, {velmarin::ScanTarget{memo, nullptr}});
    velmarin::KeptListing listing;
    listing.key = std::move(scan.key);
    listing.keys = std::move(scan.kinds[0].keys);
    listing.texts = std::move(scan.kinds[0].texts);
    listing.tag = velmarin::tagOfHash(scan.kinds[0].hash);
    listing.risks = std::make_shared<velmarin::RowRisks>();
    auto kept = std::make_shared<const velmarin::KeptListing>(std::move(listing));
    if (worker != nullptr) {
        worker->analyse(kept);
        kept->risks->wait();
    }
    return kept->rowCount();
}

// The listing written and tagged, on a connection whose cache is as warm as
// the baseline's, in each ListingMode. Every row of the file holds a text
// of its own, so the memo holds as many texts as there are rows.
void ListingToJson(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    const auto mode = static_cast<ListingMode>(state.range(1));
    auto database = velmarin::sqlite::Database::open(file);
    std::optional<velmarin::RiskMemo> memo;
    std::optional<velmarin::RiskWorker> worker;
    const auto startMemo = [&] {
        worker.reset();
        memo.emplace();
        worker.emplace(*memo, *database);
    };
    if (mode == kRangedWithRisk) {
        startMemo();
        listRanged(*database, &*memo, &*worker);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (mode == kRangedEveryTextNew) {
            state.PauseTiming();
            startMemo();
            state.ResumeTiming();
        }
        if (mode != kWhole) {
            benchmark::DoNotOptimize(listRanged(*database, memo ? &*memo : nullptr, worker ? &*worker : nullptr));
            continue;
        }
        std::string text = velmarin::wholeRowsText(*database, "approved = 0");
        std::string tag = velmarin::contentTag(text);
        bytes = text.size();
        benchmark::DoNotOptimize(tag.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The store's pending listing after another connection committed: the data
// version is read, the query runs and its rows are written and tagged. The
// commit itself is not timed.
void ChangedListing(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    OtherWriter writer(file);
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writer.commit();
        state.ResumeTiming();
        velmarin::json::JsonText json = store.pendingQueries();
        bytes = json.text->size();
        benchmark::DoNotOptimize(json.text->data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
    velmarin::log::setSink(std::move(previous));
}

// The same listing while nothing changes: the kept text is answered.
void UnchangedListing(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    store.pendingQueries();
    for (auto _ : state) {
        velmarin::json::JsonText json = store.pendingQueries();
        benchmark::DoNotOptimize(json.text->data());
    }
    velmarin::log::setSink(std::move(previous));
}

// Reads a column by its storage class, as any reader must at the least.
void readColumn(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_INTEGER) {
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, index));
    } else {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, index));
        benchmark::DoNotOptimize(sqlite3_column_bytes(statement, index));
    }
}

void StepAndReadBaseline(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    auto database = velmarin::sqlite::Database::open(file);
    for (auto _ : state) {
        auto connection = database->acquire();
        velmarin::sqlite::Statement statement(*connection, kPendingListing);
        while (statement.step()) {
            for (int index = 0; index < 3; ++index) readColumn(statement.handle(), index);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same loop reading each column from its value, fetched once per column,
// as the listing reads a common row: the floor of stepping and reading
// without the connection lock taken for every read.
void StepAndReadValues(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    auto database = velmarin::sqlite::Database::open(file);
    for (auto _ : state) {
        auto connection = database->acquire();
        velmarin::sqlite::Statement statement(*connection, kPendingListing);
        while (statement.step()) {
            for (int index = 0; index < 3; ++index) {
                sqlite3_value* value = sqlite3_column_value(statement.handle(), index);
                if (sqlite3_value_type(value) == SQLITE_INTEGER) {
                    benchmark::DoNotOptimize(sqlite3_value_int64(value));
                } else {
                    benchmark::DoNotOptimize(sqlite3_value_text(value));
                    benchmark::DoNotOptimize(sqlite3_value_bytes(value));
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Approving and rejecting one row by its listed id: a key lookup, whatever
// the table's size.
void DecisionById(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    std::int64_t id = 1;
    for (auto _ : state) {
        std::string listed = std::to_string(id);
        store.setApproval(listed, true);
        store.approveListed({std::to_string(id + 1)});
        id = id % (state.range(0) - 2) + 1;
    }
    velmarin::log::setSink(std::move(previous));
}

// A connected store whose pending listing is made and its risks with it, as
// the page has it when the reviewer starts to type.
void listAndWaitForRisks(velmarin::ApprovalStore& store) {
    const std::string summary = *store.pendingListing().summary.text;
    const std::size_t tagStart = summary.find(":\"") + 2;
    store.listingLevels(summary.substr(tagStart, summary.find('"', tagStart) - tagStart));
}

// A search of the pending listing, with other words each time so that no
// narrowed listing kept answers it: every row's text is looked through.
void SearchListing(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    listAndWaitForRisks(store);
    std::int64_t customer = state.range(0);
    for (auto _ : state) {
        velmarin::ListingFilter filter;
        filter.text = "CUSTOMER_ID = " + std::to_string(customer--) + " and";
        benchmark::DoNotOptimize(store.pendingListingFiltered(filter).rowCount);
    }
    velmarin::log::setSink(std::move(previous));
}

// The first listing of the pending rows' shapes after a listing: each row's
// shape is made, then the rows grouped.
void FirstShapeListing(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        velmarin::ApprovalStore store;
        connectOrSkip(store, file, state);
        listAndWaitForRisks(store);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.pendingShapes({}).text->data());
    }
    velmarin::log::setSink(std::move(previous));
}

// The listing of the pending rows' shapes after another program added a
// row to a queue whose shapes were listed before, as the reviewer sees it
// with the shapes view open. The insert and the new listing with its risks
// are not timed.
void ShapesAfterARowAdded(benchmark::State& state) {
    const std::string& file = files.withPendingRows(state.range(0));
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    listAndWaitForRisks(store);
    store.pendingShapes({});
    sqlite3* writer = nullptr;
    sqlite3_open(file.c_str(), &writer);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(writer,
                     "INSERT INTO Approval (query, approved) VALUES ('UPDATE orders SET status = ''held'' WHERE "
                     "id = ' || random(), 0)",
                     nullptr, nullptr, nullptr);
        listAndWaitForRisks(store);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.pendingShapes({}).text->data());
    }
    sqlite3_close(writer);
    velmarin::log::setSink(std::move(previous));
}

// The page's refresh after another connection committed: the pending and
// the approved listing it reads, of a file with one approved row for every
// ten pending ones. The text is unchanged, so no risk is made again: what
// is timed is reading the table and writing both listings.
void RefreshBothKinds(benchmark::State& state) {
    const std::string& file = files.withRows(state.range(0), true);
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    velmarin::ApprovalStore store;
    connectOrSkip(store, file, state);
    listAndWaitForRisks(store);
    store.approvedListing();
    OtherWriter writer(file);
    for (auto _ : state) {
        state.PauseTiming();
        writer.commit();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.pendingListing().rowCount);
        benchmark::DoNotOptimize(store.approvedListing().rowCount);
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(0) / 10));
    velmarin::log::setSink(std::move(previous));
}

// The first listings of both kinds after a connect, as the page asks for
// them when the review screen opens: every text is new to the store, and
// its kept listings' memory is fresh. The store's connect and teardown are
// not timed.
void FirstListingsAfterConnect(benchmark::State& state) {
    const std::string& file = files.withRows(state.range(0), true);
    velmarin::log::Sink previous = velmarin::log::setSink([](std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<velmarin::ApprovalStore> store(std::in_place);
        connectOrSkip(*store, file, state);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->pendingListing().rowCount);
        benchmark::DoNotOptimize(store->approvedListing().rowCount);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(0) / 10));
    velmarin::log::setSink(std::move(previous));
}

// The fastest repetition: on a busy machine the others mostly measure the
// other work. Run with --benchmark_repetitions=N (random interleaving helps)
// to get it.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(StepAndReadBaseline)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(StepAndReadValues)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(ListingToJson)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {kWhole, kRanged, kRangedWithRisk, kRangedEveryTextNew}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(ChangedListing)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedListing)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecisionById)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchListing)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstShapeListing)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapesAfterARowAdded)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshBothKinds)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstListingsAfterConnect)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
