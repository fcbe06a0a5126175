// The ThreadSanitizer soak: the page's calls from several threads at once,
// each through the bridge protocol on the worker pool as the window answers
// them, while two other processes insert pending rows, one into each of two
// files (one in WAL mode, one with a rollback journal):
//   - the whole listings, naming the tag of the one held as the page does;
//   - the listings kept for ranges, and their first and last rows;
//   - approvals and rejections of listed rows, from two threads;
//   - approving a kept listing, approving all, and connecting the other
//     file, in turn.
// Built and run with ThreadSanitizer by scripts/tsan.sh, which fails on any
// report. The program itself fails when a call is left unanswered or its
// reply cannot be read.
//
//   velmarin_tsan_soak SECONDS FOLDER

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "desktop/app_bindings.hpp"
#include "log/log.hpp"
#include "page_client.hpp"
#include "shell/bindings.hpp"
#include "shell/context.hpp"
#include "shell/worker_pool.hpp"
#include "writer_process.hpp"

namespace velmarin::tsan {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRowsPerFile = 5000;
// The window's own number of threads for the page's calls.
constexpr std::size_t kPoolThreads = 4;
// How many rows a range reads: the rows in view.
constexpr int kRangeRows = 50;

// A file of kRowsPerFile pending rows in journalMode.
void makeFile(const std::string& path, const std::string& journalMode) {
    sqlite3* db = nullptr;
    const std::string sql =
        "PRAGMA journal_mode = " + journalMode +
        ";"
        "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER);"
        "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < " +
        std::to_string(kRowsPerFile - 1) + ") SELECT 'r' || x, 'SELECT * FROM orders WHERE id = ' || x, 0 FROM n;";
    const bool made = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (!made) throw std::runtime_error("cannot make " + path + ": " + error);
}

// No dialog is ever shown: the soak connects its files by path.
class SilentContext : public shell::Context {
public:
    std::optional<std::string> openFileDialog(const shell::OpenFileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> saveFileDialog(const shell::SaveFileDialogOptions&) override { return std::nullopt; }
    void messageDialog(const shell::MessageDialogOptions&) override {}
};

// What the page's threads share: the ids the pending ranges showed, for the
// decisions, and the tag of the newest whole pending listing kept for ranges.
class SeenRows {
public:
    // Only a whole listing's tag is offered to approve-all, as the page
    // offers it only once the queue is read whole.
    void listed(const std::string& tag, bool whole, const nlohmann::json& rows) {
        std::lock_guard lock(mutex_);
        if (whole) tag_ = tag;
        // A row gone from the file since its listing is read as null.
        for (const nlohmann::json& row : rows)
            if (!row.is_null()) ids_.push_back(row.at("id").get<std::string>());
    }

    std::optional<std::string> takeId() {
        std::lock_guard lock(mutex_);
        if (ids_.empty()) return std::nullopt;
        std::string id = std::move(ids_.back());
        ids_.pop_back();
        return id;
    }

    std::string tag() const {
        std::lock_guard lock(mutex_);
        return tag_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> ids_;
    std::string tag_;
};

// Every thread's calls, by operation.
class Totals {
public:
    void add(const CallTally& tally) {
        std::lock_guard lock(mutex_);
        for (const auto& [operation, counts] : tally) {
            tallies_[operation].answered += counts.answered;
            tallies_[operation].failed += counts.failed;
        }
    }
    CallTally tally() const {
        std::lock_guard lock(mutex_);
        return tallies_;
    }

private:
    mutable std::mutex mutex_;
    CallTally tallies_;
};

// The operations the soak calls; each must have been answered with a result
// at least once.
const char* const kOperations[] = {"GetPendingQueries", "GetApprovedQueries", "PendingListing",
                                   "ApprovedListing",   "ListingRows",        "SetApproval",
                                   "ApproveListing",    "ApproveAll",         "ConnectRecentFile"};

// Runs step until the deadline, pausing between steps; counts the calls.
void repeat(const shell::Bindings& bindings, shell::WorkerPool& pool, Totals& totals, Clock::time_point deadline,
            std::chrono::milliseconds pause, const std::function<void(PageClient&)>& step) {
    PageClient client(bindings, pool);
    while (Clock::now() < deadline) {
        step(client);
        std::this_thread::sleep_for(pause);
    }
    totals.add(client.tally());
}

// The whole listings, each naming the tag of the one the page holds.
std::function<void(PageClient&)> wholeListings() {
    return [pendingTag = std::string(), approvedTag = std::string()](PageClient& client) mutable {
        Reply pending = client.call("GetPendingQueries", nlohmann::json::array(), pendingTag);
        if (!pending.error && !pending.unchanged) pendingTag = pending.tag;
        Reply approved = client.call("GetApprovedQueries", nlohmann::json::array(), approvedTag);
        if (!approved.error && !approved.unchanged) approvedTag = approved.tag;
    };
}

// A listing kept for ranges, then its first and last rows; the pending
// listing's rows are offered to the decisions.
std::function<void(PageClient&)> rangedListing(const std::string& operation, SeenRows* seen) {
    return [operation, seen](PageClient& client) {
        Reply summary = client.call(operation, nlohmann::json::array());
        if (summary.error) return;
        const std::string tag = summary.result.at("tag");
        const std::int64_t count = summary.result.at("count");
        Reply first = client.call("ListingRows", {tag, 0, kRangeRows});
        client.call("ListingRows", {tag, std::max<std::int64_t>(count - kRangeRows, 0), kRangeRows});
        if (seen != nullptr && !first.error) seen->listed(tag, summary.result.value("whole", true), first.result);
    };
}

// Approves or rejects one row a pending range showed.
std::function<void(PageClient&)> decisions(SeenRows& seen, unsigned seed) {
    return [&seen, random = std::mt19937(seed)](PageClient& client) mutable {
        if (std::optional<std::string> id = seen.takeId())
            client.call("SetApproval", {*id, static_cast<std::int64_t>(random() % 2)});
    };
}

// In turn: approves the pending listing once whole, approves all, and
// connects the other file.
std::function<void(PageClient&)> sweeps(SeenRows& seen, std::vector<std::string> files) {
    return [&seen, files = std::move(files), turn = 0](PageClient& client) mutable {
        switch (turn++ % 3) {
            case 0: {
                // As the page does: the listing it holds, once it is whole.
                Reply listing = client.call("PendingListing", nlohmann::json::array());
                if (!listing.error && listing.result.value("whole", true))
                    client.call("ApproveListing", {listing.result.at("tag").get<std::string>()});
                else if (std::string tag = seen.tag(); !tag.empty())
                    client.call("ApproveListing", {tag});
                break;
            }
            case 1:
                client.call("ApproveAll", nlohmann::json::array());
                break;
            case 2:
                client.call("ConnectRecentFile", {files[static_cast<std::size_t>(turn / 3) % files.size()]});
                break;
        }
    };
}

int soak(std::chrono::seconds duration, const std::filesystem::path& folder) {
    const std::vector<std::string> files = {(folder / "wal.db").string(), (folder / "rollback.db").string()};
    makeFile(files[0], "WAL");
    makeFile(files[1], "DELETE");

    std::atomic<std::size_t> logLines{0};
    std::atomic<std::size_t> connects{0};
    log::setSink([&](std::string_view line) {
        ++logLines;
        if (line.find("DB Connected successfully.") != std::string_view::npos) ++connects;
    });

    // The writers start before any thread of this process, and stop a
    // moment after the page's calls.
    std::vector<std::unique_ptr<soak::WriterProcess>> writers;
    for (const std::string& file : files)
        writers.push_back(std::make_unique<soak::WriterProcess>(file, duration + std::chrono::seconds(1)));

    SilentContext context;
    App app(folder / "recent", (folder / "decisions.sqlite").string());
    app.startup(context);
    // Connected as the page's load connects a file the process was asked to
    // open; both are then among the recent files, which the page connects.
    // The WAL file is connected last: the calls start on it.
    for (const std::string& file : {files[1], files[0]}) {
        app.requestOpen(file);
        app.TakeOpenRequest();
    }
    shell::Bindings bindings;
    bindApp(bindings, app);
    shell::WorkerPool pool(kPoolThreads);

    SeenRows seen;
    Totals totals;
    std::vector<std::string> failures;
    std::mutex failuresMutex;
    const Clock::time_point deadline = Clock::now() + duration;
    using std::chrono::milliseconds;
    const std::vector<std::pair<milliseconds, std::function<void(PageClient&)>>> pages = {
        {milliseconds(100), wholeListings()},
        {milliseconds(50), rangedListing("PendingListing", &seen)},
        {milliseconds(50), rangedListing("ApprovedListing", nullptr)},
        {milliseconds(10), decisions(seen, 1)},
        {milliseconds(10), decisions(seen, 2)},
        {milliseconds(700), sweeps(seen, files)},
    };
    std::vector<std::thread> threads;
    for (const auto& [pause, step] : pages)
        threads.emplace_back([&, pause = pause, step = step] {
            try {
                repeat(bindings, pool, totals, deadline, pause, step);
            } catch (const std::exception& error) {
                std::lock_guard lock(failuresMutex);
                failures.emplace_back(error.what());
            }
        });
    for (std::thread& thread : threads) thread.join();
    pool.join();
    app.shutdown(context);

    std::int64_t inserted = 0;
    for (auto& writer : writers) inserted += writer->wait().committed;
    log::setSink({});

    std::printf("%lld rows inserted by the writers, %zu files connected, %zu log lines\n",
                static_cast<long long>(inserted), connects.load(), logLines.load());
    const CallTally tally = totals.tally();
    for (const auto& [operation, counts] : tally)
        std::printf("  %-20s %6zu answered, %zu of them failures\n", operation.c_str(), counts.answered, counts.failed);
    for (const char* operation : kOperations) {
        auto counts = tally.find(operation);
        if (counts == tally.end() || counts->second.answered == counts->second.failed)
            failures.push_back(std::string(operation) + " was never answered with a result");
    }
    // Two connections are made before the calls start.
    if (connects <= 2) failures.emplace_back("the page's calls never connected the other file");
    for (const std::string& failure : failures) std::printf("FAILED: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}

}  // namespace
}  // namespace velmarin::tsan

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: velmarin_tsan_soak SECONDS FOLDER\n");
        return 2;
    }
    try {
        return velmarin::tsan::soak(std::chrono::seconds(std::atoi(argv[1])), argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak failed: %s\n", error.what());
        return 1;
    }
}
