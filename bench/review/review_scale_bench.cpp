// The review screen at scale, in the program's own window: the real page,
// the real App and the real web view, on a queue written beforehand (ten of
// every eleven rows pending). For each size:
//
//   - a first window, the calibration: from the click on the
//     default-database button, the steps until the first rows are in the
//     document and painted (two animation frames later), the level counts
//     painted after them; once they are, the first row's pixels on the
//     screen are kept to be recognised by the windows that follow. It then
//     measures scrolling to the middle and the end, the CPU of the process
//     tree with the data unchanged, a changed row shown and the CPU after
//     it, and the memory: the tree's, by process (the program itself and
//     each of the web view's), and the C allocator's bytes in use, where
//     App keeps its data: before the click, when the first rows are painted
//     and once the risk worker has done, with the worker's CPU in
//     core-seconds;
//   - with --writer-rows-per-second R, another process then inserts R
//     pending rows a second (for --writer-seconds, 60 by default): the CPU
//     of the tree over that time, the writer left out, its memory at the
//     start and the end, and whether the level buttons stay counted and
//     current, looked at every 250 ms for 20 s; with --watch-minutes M the
//     largest size then stays up M more minutes, the writer still writing,
//     its memory printed once a minute;
//   - then --runs windows, each on a fresh copy of the queue, timed from
//     the click until the first row's pixels are on the screen, read every
//     10 ms as the eye would see them;
//   - and --runs starts of the program itself, `velmarin FILE`, timed from
//     its start until the same pixels are on the screen.
//
// Needs a display: xvfb-run -a -s "-screen 0 1280x1024x24"
// ./review_scale_bench [--sizes 1000,1000000,10000000] [--runs 3]
// [--seconds 30] [--journal rollback|wal] [--files DIR]
// [--writer-rows-per-second 1] [--writer-seconds 60] [--watch-minutes 10]
// --files keeps the queues there (made once, for example in /dev/shm), as
// the largest take minutes to write.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/app.hpp"
#include "command_line_start.hpp"
#include "desktop/allocator_tuning.hpp"
#include "desktop/window_options.hpp"
#include "first_listing_watch.hpp"
#include "page_scripts.hpp"
#include "process_figures.hpp"
#include "queue_file.hpp"
#include "screen_pixels.hpp"
#include "shell/gtk/testing/controller.hpp"

namespace {

using namespace velmarin;
using namespace velmarin::bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using shell::gtk::testing::Controller;
using shell::gtk::testing::ScriptResult;

constexpr auto kShowTimeout = 600s;

struct Options {
    std::vector<long> sizes{1000, 10000, 100000, 1000000};
    int runs = 3;
    int seconds = 30;
    int watchMinutes = 0;
    double writerRowsPerSecond = 0;
    int writerSeconds = 60;
    Journal journal = Journal::Rollback;
    std::filesystem::path files;  // where the queues are kept; the scratch folder when empty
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
        } else if (name == "--runs") {
            options.runs = std::stoi(value);
        } else if (name == "--seconds") {
            options.seconds = std::stoi(value);
        } else if (name == "--watch-minutes") {
            options.watchMinutes = std::stoi(value);
        } else if (name == "--writer-rows-per-second") {
            options.writerRowsPerSecond = std::stod(value);
        } else if (name == "--writer-seconds") {
            options.writerSeconds = std::stoi(value);
        } else if (name == "--journal") {
            options.journal = journalNamed(value);
        } else if (name == "--files") {
            options.files = std::filesystem::absolute(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    return options;
}

// The copy of the queue every window is shown, in the working directory,
// where the default-database button finds it.
const std::filesystem::path kQueue = "queries.db";

// What the calibration window measured.
struct Calibration {
    Pixels firstRow;  // the first row's pixels, painted
    double firstRowsMs = -1, countsMs = -1, middleMs = -1, endMs = -1, idleCpu = -1, changeShownMs = -1,
           changedCpu = -1;
    std::string firstRowsSteps;
    Memory memory;
    std::map<std::string, Memory> byProcess;
    double heapBeforeMb = -1, heapAtFirstRowsMb = -1, heapAfterRisksMb = -1, riskWorkerCpuSeconds = -1;
    double writerCpu = -1;
    Memory writerStart, writerEnd;
    double countedPercent = -1, currentPercent = -1;
};

// Looks at the level buttons every 250 ms for `period`: the percentage of
// the looks that found every count shown, and that found "Tümü" counting the
// pending table's rows.
std::pair<double, double> countsWhileWriting(Controller& window, std::chrono::seconds period) {
    int looks = 0, counted = 0, current = 0;
    for (const auto end = Clock::now() + period; Clock::now() < end; std::this_thread::sleep_for(250ms)) {
        const ScriptResult seen = window.evaluate(kPageHelpers + "return [countsShown(), countsCurrent()];");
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
double scrollTime(Controller& window, double fraction, long last) {
    const ScriptResult took = window.evaluate(kPageHelpers + "return await scrollTimed(" + std::to_string(fraction) +
                                              ", " + std::to_string(last) + ");");
    if (!took.ok) {
        std::fprintf(stderr, "scroll to %.2f: %s\n", fraction, took.value.c_str());
        return -1;
    }
    return std::stod(took.value);
}

// Waits for the page's connection screen; false, said on stderr, when it
// does not come.
bool connectionScreenShown(Controller& window) {
    if (!window.waitForLoads(1, 60s)) {
        std::fprintf(stderr, "the page did not load\n");
        return false;
    }
    const ScriptResult shown = window.evaluate(kConnectionScreenShown);
    if (!shown.ok) std::fprintf(stderr, "no connection screen: %s\n", shown.value.c_str());
    return shown.ok;
}

// The window's inside on the screen. Without a window manager (the virtual
// display) the window has no frame, so its frame's corner is the page's.
ScreenArea windowArea(Controller& window) {
    const shell::gtk::testing::WindowGeometry geometry = window.geometry();
    return {geometry.x, geometry.y, geometry.clientWidth, geometry.clientHeight};
}

// The first row's area and pixels, once painted; false, said on stderr,
// when they could not be told from what the window showed before the click.
bool keepFirstRow(Controller& window, Screen& screen, const Pixels& beforeClick, Calibration& figures) {
    const ScriptResult rect = window.evaluate(kFirstRowArea);
    if (!rect.ok) {
        std::fprintf(stderr, "no first row: %s\n", rect.value.c_str());
        return false;
    }
    const nlohmann::json in = nlohmann::json::parse(rect.value);
    const ScreenArea inside = beforeClick.area;
    const ScreenArea row{inside.x + in[0].get<int>(), inside.y + in[1].get<int>(), in[2].get<int>(), in[3].get<int>()};
    if (row.width <= 0 || row.height <= 0 || row.x + row.width > inside.x + inside.width ||
        row.y + row.height > inside.y + inside.height) {
        std::fprintf(stderr, "the first row is not inside the window\n");
        return false;
    }
    figures.firstRow = screen.read(row);
    if (!recognisable(figures.firstRow, cropped(beforeClick, row))) {
        std::fprintf(stderr, "the first row's pixels cannot be told from the screen before it\n");
        return false;
    }
    return true;
}

bool calibrate(Controller& window, Screen& screen, const Options& options, long size, Calibration& figures,
               std::optional<Writer>& writer) {
    if (!connectionScreenShown(window)) return false;
    const Pixels beforeClick = screen.read(windowArea(window));

    FirstListingWatch listing;
    const ScriptResult firstRows = window.evaluate(kFirstRowsSteps);
    if (!firstRows.ok) {
        std::fprintf(stderr, "%ld rows: %s\n", size, firstRows.value.c_str());
        return false;
    }
    const nlohmann::json steps = nlohmann::json::parse(firstRows.value);
    figures.firstRowsMs = steps["painted"];
    figures.countsMs = steps["counts"].get<double>() - steps["painted"].get<double>();
    figures.firstRowsSteps = stepsLine(steps);
    listing.waitWorkerDone(2s);
    figures.heapBeforeMb = listing.heapAtStartMb();
    figures.heapAtFirstRowsMb = listing.heapAtMb(figures.firstRowsMs);
    figures.heapAfterRisksMb = listing.heapAtEndMb();
    figures.riskWorkerCpuSeconds = listing.workerCpuSeconds();
    figures.byProcess = memoryByProcess();
    if (!keepFirstRow(window, screen, beforeClick, figures)) return false;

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
    changeFirstPendingRow(kQueue, marker);
    const ScriptResult shownChange =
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
        writer.emplace(kQueue, options.writerRowsPerSecond);
        if (writer->pid() <= 0) {
            std::fprintf(stderr, "%ld rows: the writer did not start\n", size);
            return false;
        }
        leaveOutOfTree(writer->pid());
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

// Runs one window of the program on a fresh copy of `pristine`; `drive` is
// given its controller on a thread of its own and answers whether it
// measured. The window is closed after.
template <typename Drive>
bool inWindow(const std::filesystem::path& pristine, Drive drive) {
    copyQueue(pristine, kQueue);
    // Its recent files and decision log in the scratch folder.
    App app(std::filesystem::path("state"), "decisions.sqlite");
    bool ok = false;
    std::thread driver;
    const auto onWindowCreated = [&](Controller& controller) {
        driver = std::thread([&] {
            ok = drive(controller);
            controller.close();
        });
    };
    std::string failure;
    try {
        shell::gtk::testing::runWithController(windowOptions(app), nullptr, onWindowCreated);
    } catch (const shell::StartFailure& error) {
        failure = error.what();
    }
    // The driver gives up on a window that has gone.
    if (driver.joinable()) driver.join();
    if (!failure.empty()) std::fprintf(stderr, "the window did not start: %s\n", failure.c_str());
    return ok && failure.empty();
}

// From the click on the default-database button until the first row's
// pixels are on the screen, in seconds.
std::optional<double> firstRowsFromClick(Controller& window, Screen& screen, const Pixels& firstRow) {
    if (!connectionScreenShown(window)) return std::nullopt;
    std::optional<double> shown;
    const auto clicked = Clock::now();
    std::thread eye([&] { shown = screen.waitUntilShown(firstRow, clicked, kShowTimeout); });
    const ScriptResult click = window.evaluate(kClickDefault);
    eye.join();
    if (!click.ok) std::fprintf(stderr, "the click failed: %s\n", click.value.c_str());
    return click.ok ? shown : std::nullopt;
}

std::string timesLine(std::vector<double> seconds) {
    if (seconds.empty()) return "none";
    std::string line;
    char each[32];
    for (double value : seconds) {
        std::snprintf(each, sizeof each, "%.3f ", value);
        line += each;
    }
    std::sort(seconds.begin(), seconds.end());
    std::snprintf(each, sizeof each, "s, median %.3f s", seconds[seconds.size() / 2]);
    return line + each;
}

void printCalibration(const Calibration& figures) {
    std::printf("  first rows in the document, painted two frames later: %.0f ms; level counts %.0f ms after\n",
                figures.firstRowsMs, figures.countsMs);
    std::printf("    steps, ms from the click: %s\n", figures.firstRowsSteps.c_str());
    std::printf("  scroll to the middle / the end: %.0f / %.0f ms\n", figures.middleMs, figures.endMs);
    std::printf("  CPU unchanged: %.1f %%; a changed row shown after %.0f ms, CPU after it %.1f %%\n", figures.idleCpu,
                figures.changeShownMs, figures.changedCpu);
    std::printf("  process tree: resident %.0f MB, proportional %.0f MB\n", figures.memory.rssMb, figures.memory.pssMb);
    for (const auto& [name, memory] : figures.byProcess) {
        std::printf("    %s: resident %.0f MB, proportional %.0f MB\n", name.c_str(), memory.rssMb, memory.pssMb);
    }
    std::printf(
        "  allocator in use: %.0f MB before the click, %.0f MB when the first rows are painted, %.0f MB once "
        "the risk worker has done\n",
        figures.heapBeforeMb, figures.heapAtFirstRowsMb, figures.heapAfterRisksMb);
    std::printf("  risk worker: %.2f core-seconds\n", figures.riskWorkerCpuSeconds);
    if (figures.writerCpu >= 0) {
        std::printf("  writer: CPU %.1f %%, resident %.0f -> %.0f MB, counts shown %.0f %%, current %.0f %%\n",
                    figures.writerCpu, figures.writerStart.rssMb, figures.writerEnd.rssMb, figures.countedPercent,
                    figures.currentPercent);
    }
}

// Everything measured of one size; false when a measure failed.
bool measureSize(const Options& options, const std::filesystem::path& folder, long size, bool last, Screen& screen) {
    const std::filesystem::path pristine =
        pristineQueue(options.files.empty() ? folder : options.files, size, options.journal);
    std::printf("%ld pending rows, %s journal\n", size, journalName(options.journal));
    std::fflush(stdout);

    Calibration figures;
    const bool calibrated = inWindow(pristine, [&](Controller& window) {
        std::optional<Writer> writer;
        if (!calibrate(window, screen, options, size, figures, writer)) return false;
        printCalibration(figures);
        std::fflush(stdout);
        if (last && options.watchMinutes > 0) watchMemory(options.watchMinutes);
        return true;
    });
    if (!calibrated) return false;

    std::vector<double> fromClick, fromStart;
    for (int run = 0; run < options.runs; ++run) {
        inWindow(pristine, [&](Controller& window) {
            const std::optional<double> shown = firstRowsFromClick(window, screen, figures.firstRow);
            if (shown) fromClick.push_back(*shown);
            return shown.has_value();
        });
    }
    // A first start fills the started programs' cache, as a user's is
    // filled, and is not counted.
    const bool cacheFilled = std::filesystem::exists(folder / "cache");
    for (int run = cacheFilled || options.runs == 0 ? 0 : -1; run < options.runs; ++run) {
        copyQueue(pristine, kQueue);
        const std::optional<double> shown = firstRowsFromStart(
            VELMARIN_EXECUTABLE, kQueue, folder / "home", folder / "cache", screen, figures.firstRow, kShowTimeout);
        if (shown && run >= 0) fromStart.push_back(*shown);
    }
    std::printf("  first rows on screen from the click: %s\n", timesLine(fromClick).c_str());
    std::printf("  first rows on screen from the start, velmarin FILE: %s\n", timesLine(fromStart).c_str());
    std::fflush(stdout);
    return static_cast<int>(fromClick.size()) == options.runs && static_cast<int>(fromStart.size()) == options.runs;
}

}  // namespace

int main(int argc, char** argv) {
    runWriterIfAsked(argc, argv);
    // The scratch folder, under TMPDIR (/dev/shm keeps the disk out of the
    // figures), holds the queue's copies, App's state and the started
    // programs' homes.
    // The program's own allocator settings, so that its memory is measured.
    keepFreedMemoryForReuse();
    const Options options = parseOptions(argc, argv);
    const char* under = std::getenv("TMPDIR");
    std::string pattern = std::string(under != nullptr && *under != '\0' ? under : "/tmp") + "/velmarin-scale-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) return 1;
    const std::filesystem::path folder = pattern;

    int status = 0;
    try {
        Screen screen;
        screen.movePointerAway();
        for (std::size_t i = 0; i < options.sizes.size(); ++i) {
            if (!measureSize(options, folder, options.sizes[i], i + 1 == options.sizes.size(), screen)) {
                std::fprintf(stderr, "%ld rows: a measurement failed\n", options.sizes[i]);
                status = 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    std::fflush(nullptr);
    std::_Exit(status);
}
