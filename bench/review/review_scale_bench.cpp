// The review screen at scale, in the program's own window: the real page,
// the real App and the real web view, on a queue written beforehand (ten of
// every eleven rows pending). For each size it reports
//   - first_rows_ms: from the click on the default-database button until the
//     first pending rows are on screen and "Tümünü Onayla" is enabled (two
//     animation frames after the rows are in the document, so they have been
//     painted), and on a line of its own the steps of that time: each call
//     the page made to the process, from its start to its answer, the
//     connection screen gone, the rows in the document and painted;
//   - idle_cpu_%: CPU time of the whole process tree (this process and the web
//     view's processes) per second of wall time, over a period with the data
//     unchanged;
//   - change_shown_ms and changed_cpu_%: after another connection changes the
//     first pending row's text, the time until the page shows it, and the CPU
//     over a period of the same length starting with that change;
//   - middle_ms and end_ms: from setting the pending table's scroll
//     position to the middle (then to the end) of its range until the rows
//     in view there are read and painted;
//   - counts_ms: from the first rows painted until the level buttons show
//     their counts, painted;
//   - rss_mb / pss_mb: resident and proportional memory of the process tree.
// With --writer-rows-per-second R, another process then inserts R pending
// rows a second for --writer-seconds (60 by default), and the CPU of the
// process tree over that time (writer_cpu_%, the writer itself left out) and
// its resident memory at the start and the end of it are reported; then,
// with the writer still running, the level buttons are looked at every
// 250 ms for 20 s: counted_% of the looks found every button with its count,
// current_% found "Tümü" counting the very rows the pending table lists.
// With --watch-minutes M, the largest size stays up M more minutes and the
// memory is printed once a minute, to show whether it grows.
//
// Needs a display: xvfb-run -a ./review_scale_bench [--sizes 1000,10000,10000000]
// [--seconds 30] [--writer-rows-per-second 1] [--writer-seconds 60]
// [--watch-minutes 10]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.hpp"
#include "desktop/allocator_tuning.hpp"
#include "desktop/window_options.hpp"
#include "shell/gtk/testing/controller.hpp"

namespace {

using namespace velmarin;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<long> sizes{1000, 10000, 100000, 1000000};
    int seconds = 30;
    int watchMinutes = 0;
    double writerRowsPerSecond = 0;
    int writerSeconds = 60;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--sizes") {
            options.sizes.clear();
            std::stringstream list(value);
            for (std::string each; std::getline(list, each, ',');) options.sizes.push_back(std::stol(each));
        } else if (name == "--seconds") {
            options.seconds = std::stoi(value);
        } else if (name == "--watch-minutes") {
            options.watchMinutes = std::stoi(value);
        } else if (name == "--writer-rows-per-second") {
            options.writerRowsPerSecond = std::stod(value);
        } else if (name == "--writer-seconds") {
            options.writerSeconds = std::stoi(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    return options;
}

void check(int code, sqlite3* db, const char* what) {
    if (code == SQLITE_OK || code == SQLITE_DONE) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

// queries.db in the working directory: `pending` pending rows and one
// approved row for every ten pending, ids as text like the other party writes.
void makeDatabase(long pending) {
    std::filesystem::remove("queries.db");
    sqlite3* db = nullptr;
    check(sqlite3_open("queries.db", &db), db, "open");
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
    sqlite3_close(db);
}

// Another connection changes the first pending row's text, as the other
// party would.
void changeFirstPendingRow(const std::string& text) {
    sqlite3* db = nullptr;
    check(sqlite3_open("queries.db", &db), db, "open");
    sqlite3_busy_timeout(db, 5000);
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

// The other party, in a process of its own: this executable started again
// with "--write-rows <rows per second>", inserting pending rows into
// queries.db in the working directory at that rate until it is stopped.
constexpr const char* kWriterMode = "--write-rows";

[[noreturn]] void writeRows(double rowsPerSecond) {
    sqlite3* db = nullptr;
    check(sqlite3_open("queries.db", &db), db, "open");
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO Approval VALUES (?, ?, 0)", -1, &insert, nullptr), db, "prepare");
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rowsPerSecond));
    auto next = Clock::now();
    for (long n = 1;; ++n) {
        const std::string id = "writer-" + std::to_string(n);
        const std::string query = "SELECT * FROM events WHERE writer_row = " + std::to_string(n);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, query.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

// The writer, started with fork-free posix_spawn (this process runs threads);
// stopped and reaped when this object goes.
class Writer {
public:
    explicit Writer(double rowsPerSecond) {
        const std::string rate = std::to_string(rowsPerSecond);
        char* argv[] = {const_cast<char*>("velmarin_review_scale_bench"), const_cast<char*>(kWriterMode),
                        const_cast<char*>(rate.c_str()), nullptr};
        if (posix_spawn(&pid_, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Writer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// A process whose figures are not the program's own (the writer); none
// while no writer runs.
pid_t excludedProcess = -1;

// This process and every process below it (the web view's processes), but
// the writer.
std::vector<int> processTree() {
    std::vector<std::pair<int, int>> parents;  // pid, ppid
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The command name may hold blanks; the fields after it are fixed.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state;
        int ppid;
        rest >> state >> ppid;
        parents.emplace_back(std::stoi(name), ppid);
    }
    std::vector<int> tree{::getpid()};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto& [pid, ppid] : parents) {
            if (ppid == tree[i] && pid != excludedProcess) tree.push_back(pid);
        }
    }
    return tree;
}

// CPU seconds (user and system) used so far by the process tree.
double treeCpuSeconds() {
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double total = 0;
    for (int pid : processTree()) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        // Fields 3 to 13 come before utime (14) and stime (15).
        for (int i = 3; i <= 13; ++i) rest >> field;
        unsigned long long user = 0, system = 0;
        rest >> user >> system;
        total += static_cast<double>(user + system) / ticks;
    }
    return total;
}

struct Memory {
    double rssMb = 0, pssMb = 0;
};

// Sums "<key>: <n> kB" lines of one /proc file over the process tree.
double treeKilobytes(const char* file, const std::string& key) {
    double total = 0;
    for (int pid : processTree()) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key + ":", 0) == 0) total += std::stod(line.substr(key.size() + 1));
        }
    }
    return total;
}

Memory treeMemory() {
    return {treeKilobytes("status", "VmRSS") / 1024, treeKilobytes("smaps_rollup", "Pss") / 1024};
}

// CPU of the process tree, in percent of one core, over `period` from now.
double cpuPercentOver(std::chrono::seconds period) {
    const double before = treeCpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(period);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * (treeCpuSeconds() - before) / wall;
}

// Script helpers shared by the page-side steps: a button by its text, and a
// promise for a condition that resolves two frames after it first holds.
const std::string kPageHelpers = R"js(
const buttonWith = (text) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent.includes(text));
const painted = (condition, timeoutMs) => new Promise((resolve, reject) => {
  const start = performance.now();
  const poll = () => {
    if (condition()) {
      requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
    } else if (performance.now() - start > timeoutMs) {
      reject('not shown within ' + timeoutMs + ' ms');
    } else {
      setTimeout(poll, 5);
    }
  };
  poll();
});
// The pending table's scroll box, its body rows now inside the box, and a
// scroll of the box to `fraction` of its range that resolves, with the time
// it took, once the rows there are read and painted, down to row `last`.
const pendingBox = () => document.querySelectorAll('table')[0].parentElement;
const rowsInView = () => {
  const box = pendingBox().getBoundingClientRect();
  return [...pendingBox().querySelectorAll('tbody tr[data-index]')].filter((row) => {
    const r = row.getBoundingClientRect();
    return r.bottom > box.top + 1 && r.top < box.bottom - 1;
  });
};
const scrollTimed = async (fraction, last) => {
  const box = pendingBox();
  const start = performance.now();
  box.scrollTop = (box.scrollHeight - box.clientHeight) * fraction;
  return (await painted(() => {
    const rows = rowsInView();
    return rows.length > 3 && rows.every((row) => row.getAttribute('aria-busy') !== 'true') &&
        Number(rows[rows.length - 1].dataset.index) >= last;
  }, 30000)) - start;
};
// The level buttons, each with its count; and whether "Tümü" counts the rows
// the pending table lists.
const levelButtons = () => [...document.querySelectorAll('[role=group] button')];
const countsShown = () => levelButtons().length === 4 && levelButtons().every((b) => /\(\d+\)$/.test(b.textContent));
const countsCurrent = () => countsShown() &&
  levelButtons()[0].textContent.endsWith('(' + (Number(document.querySelector('table').getAttribute('aria-rowcount')) - 1) + ')');
const rowsShown = () =>
  [...document.querySelectorAll('tbody button')].some((b) => b.textContent.trim() === 'Onayla') &&
  buttonWith('Tümünü Onayla') !== undefined && !buttonWith('Tümünü Onayla').disabled;
)js";

// From the click on the default-database button to the first rows painted,
// step by step: each call the page makes to the process, from its start to
// its answer (the bridge's round trip included), the connection screen
// gone, the rows in the document, and the rows painted (two frames later).
// Times in ms from the click; answered as JSON.
const std::string kFirstRowsSteps = R"js(
const start = performance.now();
const since = () => Math.round(performance.now() - start);
const app = window.velmarin.main.App;
const originals = { ...app };
const calls = [];
for (const [name, original] of Object.entries(originals)) {
  app[name] = (...args) => {
    const begun = since();
    const answer = original(...args);
    Promise.resolve(answer).finally(() => calls.push([name, begun, since()]));
    return answer;
  };
}
const seen = {};
const watch = () => {
  if (seen.connectionScreenGone === undefined && !buttonWith('Varsayılanı Yükle')) seen.connectionScreenGone = since();
  if (seen.rowsInDocument === undefined && rowsShown()) seen.rowsInDocument = since();
  if (seen.rowsInDocument === undefined) setTimeout(watch, 2);
};
buttonWith('Varsayılanı Yükle').click();
watch();
const paintedAt = (await painted(rowsShown, 600000)) - start;
Object.assign(app, originals);
const countsAt = (await painted(countsShown, 600000)) - start;
return { painted: paintedAt, counts: countsAt, seen, calls };
)js";

// The steps as one line: "LoadDefaultDB 0-95, PendingListing 110-140, ...".
std::string stepsLine(const nlohmann::json& steps) {
    std::string line;
    for (const auto& call : steps["calls"]) {
        line += call[0].get<std::string>() + " " + std::to_string(call[1].get<long>()) + "-" +
                std::to_string(call[2].get<long>()) + ", ";
    }
    for (const auto& [name, at] : steps["seen"].items()) line += name + " " + std::to_string(at.get<long>()) + ", ";
    return line + "painted " + std::to_string(std::lround(steps["painted"].get<double>()));
}

struct Figures {
    double firstRowsMs = -1, countsMs = -1, middleMs = -1, endMs = -1, idleCpu = -1, changeShownMs = -1,
           changedCpu = -1;
    std::string firstRowsSteps;
    Memory memory;
    double writerCpu = -1;
    Memory writerStart, writerEnd;
    double countedPercent = -1, currentPercent = -1;
};

// Looks at the level buttons every 250 ms for `period`: the percentage of
// the looks that found every count shown, and that found "Tümü" counting the
// pending table's rows.
std::pair<double, double> countsWhileWriting(shell::gtk::testing::Controller& window, std::chrono::seconds period) {
    int looks = 0, counted = 0, current = 0;
    for (const auto end = Clock::now() + period; Clock::now() < end; std::this_thread::sleep_for(250ms)) {
        const shell::gtk::testing::ScriptResult seen =
            window.evaluate(kPageHelpers + "return [countsShown(), countsCurrent()];");
        if (!seen.ok) continue;
        const nlohmann::json both = nlohmann::json::parse(seen.value);
        ++looks;
        counted += both[0].get<bool>() ? 1 : 0;
        current += both[1].get<bool>() ? 1 : 0;
    }
    if (looks == 0) return {-1, -1};
    return {100.0 * counted / looks, 100.0 * current / looks};
}

// Scrolls the pending table to `fraction` of its range and answers the time
// until the rows there, down to row `last`, are painted; -1 on failure.
double scrollTime(shell::gtk::testing::Controller& window, double fraction, long last) {
    shell::gtk::testing::ScriptResult took = window.evaluate(
        kPageHelpers + "return await scrollTimed(" + std::to_string(fraction) + ", " + std::to_string(last) + ");");
    if (!took.ok) {
        std::fprintf(stderr, "scroll to %.2f: %s\n", fraction, took.value.c_str());
        return -1;
    }
    return std::stod(took.value);
}

bool measure(shell::gtk::testing::Controller& window, const Options& options, long size, Figures& figures) {
    if (!window.waitForLoads(1, 60s)) {
        std::fprintf(stderr, "%ld rows: the page did not load\n", size);
        return false;
    }
    // The connection screen has asked HasDefaultDB and shows the default button.
    shell::gtk::testing::ScriptResult shown =
        window.evaluate(kPageHelpers +
                        "await painted(() => buttonWith('Varsayılanı Yükle'), 30000);"
                        "return true;");
    if (!shown.ok) {
        std::fprintf(stderr, "%ld rows: no connection screen: %s\n", size, shown.value.c_str());
        return false;
    }

    shell::gtk::testing::ScriptResult firstRows = window.evaluate(kPageHelpers + kFirstRowsSteps);
    if (!firstRows.ok) {
        std::fprintf(stderr, "%ld rows: %s\n", size, firstRows.value.c_str());
        return false;
    }
    const nlohmann::json steps = nlohmann::json::parse(firstRows.value);
    figures.firstRowsMs = steps["painted"];
    figures.countsMs = steps["counts"].get<double>() - steps["painted"].get<double>();
    figures.firstRowsSteps = stepsLine(steps);

    // The middle, the end, and back to the top for the change below.
    figures.middleMs = scrollTime(window, 0.5, size * 45 / 100);
    figures.endMs = scrollTime(window, 1.0, size - 1);
    if (figures.middleMs < 0 || figures.endMs < 0 || scrollTime(window, 0.0, 3) < 0) return false;

    // Let the first refreshes settle before taking the quiet period.
    std::this_thread::sleep_for(6s);
    figures.idleCpu = cpuPercentOver(std::chrono::seconds(options.seconds));

    const std::string marker = "CHANGED-" + std::to_string(size);
    const double cpuBefore = treeCpuSeconds();
    const auto changed = Clock::now();
    changeFirstPendingRow(marker);
    shell::gtk::testing::ScriptResult shownChange =
        window.evaluate(kPageHelpers + "await painted(() => document.body.textContent.includes(" +
                        nlohmann::json(marker).dump() + "), 60000); return true;");
    if (!shownChange.ok) {
        std::fprintf(stderr, "%ld rows: the change did not show: %s\n", size, shownChange.value.c_str());
        return false;
    }
    figures.changeShownMs = std::chrono::duration<double, std::milli>(Clock::now() - changed).count();
    std::this_thread::sleep_until(changed + std::chrono::seconds(options.seconds));
    figures.changedCpu =
        100.0 * (treeCpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - changed).count();
    figures.memory = treeMemory();

    if (options.writerRowsPerSecond > 0) {
        Writer writer(options.writerRowsPerSecond);
        if (writer.pid() <= 0) {
            std::fprintf(stderr, "%ld rows: the writer did not start\n", size);
            return false;
        }
        excludedProcess = writer.pid();
        figures.writerStart = treeMemory();
        figures.writerCpu = cpuPercentOver(std::chrono::seconds(options.writerSeconds));
        figures.writerEnd = treeMemory();
        std::tie(figures.countedPercent, figures.currentPercent) = countsWhileWriting(window, 20s);
    }
    return true;
}

void watchMemory(int minutes) {
    for (int minute = 1; minute <= minutes; ++minute) {
        std::this_thread::sleep_for(60s);
        const Memory memory = treeMemory();
        std::printf("  after %2d min: rss %.0f MB, pss %.0f MB\n", minute, memory.rssMb, memory.pssMb);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kWriterMode) writeRows(std::stod(argv[2]));
    // The program's own allocator settings, so that its memory is measured.
    keepFreedMemoryForReuse();
    const Options options = parseOptions(argc, argv);
    char folder[] = "/tmp/velmarin-scale-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;

    std::printf("%10s %14s %10s %10s %8s %10s %16s %14s %8s %8s %13s %15s %13s %10s %10s\n", "pending", "first_rows_ms",
                "counts_ms", "middle_ms", "end_ms", "idle_cpu_%", "change_shown_ms", "changed_cpu_%", "rss_mb",
                "pss_mb", "writer_cpu_%", "writer_rss_from", "writer_rss_to", "counted_%", "current_%");
    int status = 0;
    for (std::size_t i = 0; i < options.sizes.size(); ++i) {
        const long size = options.sizes[i];
        const bool last = i + 1 == options.sizes.size();
        makeDatabase(size);

        // Its recent files and decision log in the scratch folder.
        App app(std::filesystem::path("state"), "decisions.sqlite");
        shell::WindowOptions window = windowOptions(app);
        Figures figures;
        bool ok = false;
        std::thread driver;
        const auto onWindowCreated = [&](shell::gtk::testing::Controller& controller) {
            driver = std::thread([&] {
                ok = measure(controller, options, size, figures);
                if (ok) {
                    std::printf(
                        "%10ld %14.0f %10.0f %10.0f %8.0f %10.1f %16.0f %14.1f %8.0f %8.0f %13.1f %15.0f %13.0f %10.1f "
                        "%10.1f\n",
                        size, figures.firstRowsMs, figures.countsMs, figures.middleMs, figures.endMs, figures.idleCpu,
                        figures.changeShownMs, figures.changedCpu, figures.memory.rssMb, figures.memory.pssMb,
                        figures.writerCpu, figures.writerStart.rssMb, figures.writerEnd.rssMb, figures.countedPercent,
                        figures.currentPercent);
                    std::printf("%10s first rows, ms from the click: %s\n", "", figures.firstRowsSteps.c_str());
                    std::fflush(stdout);
                    if (last && options.watchMinutes > 0) watchMemory(options.watchMinutes);
                }
                controller.close();
            });
        };
        std::string failure;
        try {
            shell::gtk::testing::runWithController(std::move(window), nullptr, onWindowCreated);
        } catch (const shell::StartFailure& error) {
            failure = error.what();
        }
        // The driver gives up on a window that has gone.
        if (driver.joinable()) driver.join();
        if (!failure.empty() || !ok) {
            std::fprintf(stderr, "%ld rows: the measurement failed%s%s\n", size, failure.empty() ? "" : ": ",
                         failure.c_str());
            status = 1;
        }
    }
    std::filesystem::remove_all(folder);
    std::fflush(nullptr);
    std::_Exit(status);
}
