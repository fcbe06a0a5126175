// The writer soak: another process inserts rows into the file as fast as it
// can while the approval store is driven the way the page drives it, in each journal mode;
// afterwards the file is checked against everything the page was told.
//
//   velmarin_writer_soak [--seconds N] [--journal wal|rollback|both]
//                        [--folder DIR] [--deciders N] [--refresh-ms N]
//
// Prints the figures per journal mode and how they stand against the aims;
// exits with 1 when any aim is missed.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "ledger.hpp"
#include "log/log.hpp"
#include "page_driver.hpp"
#include "review/store/approval_store.hpp"
#include "soak_file.hpp"
#include "verdict.hpp"
#include "writer_process.hpp"

namespace {

using namespace velmarin::soak;

struct Options {
    DriverOptions driver;
    std::vector<JournalMode> modes{JournalMode::Wal, JournalMode::Rollback};
    std::filesystem::path folder;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << problem
              << "\nusage: velmarin_writer_soak [--seconds N] [--journal wal|rollback|both] "
                 "[--folder DIR] [--deciders N] [--refresh-ms N]\n";
    std::exit(2);
}

long number(std::string_view flag, const char* text) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value <= 0) usage(std::string(flag) + " needs a positive whole number");
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    options.folder = std::filesystem::temp_directory_path();
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) usage("missing value after " + std::string(flag));
        const char* value = argv[++i];
        if (flag == "--seconds") {
            options.driver.duration = std::chrono::seconds(number(flag, value));
        } else if (flag == "--refresh-ms") {
            options.driver.refreshInterval = std::chrono::milliseconds(number(flag, value));
        } else if (flag == "--deciders") {
            options.driver.deciders = static_cast<int>(number(flag, value));
        } else if (flag == "--folder") {
            options.folder = value;
        } else if (flag == "--journal") {
            std::string_view mode = value;
            if (mode == "wal")
                options.modes = {JournalMode::Wal};
            else if (mode == "rollback")
                options.modes = {JournalMode::Rollback};
            else if (mode == "both")
                options.modes = {JournalMode::Wal, JournalMode::Rollback};
            else
                usage("--journal takes wal, rollback or both");
        } else {
            usage("unknown option " + std::string(flag));
        }
    }
    return options;
}

void printListings(const char* name, const ListingRecord& listings) {
    std::printf(
        "  %-18s %8lld calls, %lld failed (%.3f %%), %lld shown empty or without a row that was there, "
        "largest %zu rows\n",
        name, static_cast<long long>(listings.calls), static_cast<long long>(listings.failed),
        listings.calls == 0 ? 0.0 : 100.0 * listings.failed / listings.calls,
        static_cast<long long>(listings.shownEmptyWrongly), listings.largestRows);
}

void printAim(const char* aim, bool met) {
    std::printf("  [%s] %s\n", met ? "met   " : "MISSED", aim);
}

// Prints the figures; answers whether every aim was met.
bool report(JournalMode mode, const Figures& f, const Ledger& ledger, std::int64_t logLines) {
    std::printf("\n== %s\n", nameOf(mode));
    std::printf("  writer             %lld rows inserted, %lld inserts failed and tried again\n",
                static_cast<long long>(f.writer.committed), static_cast<long long>(f.writer.failures));
    std::printf(
        "  decisions          %lld made: %lld saved (%.3f %%), %lld failed and said so, "
        "%lld claimed saved but not in the file\n",
        static_cast<long long>(f.decisions), static_cast<long long>(f.saved), f.savedPercent(),
        static_cast<long long>(f.failed), static_cast<long long>(f.claimedNotSaved));
    std::printf(
        "                     %lld failed yet changed a row; %lld rows approved as listed; "
        "answered in %lld ms (median), %lld ms (slowest)\n",
        static_cast<long long>(f.failedButChanged), static_cast<long long>(f.rowsApprovedAsListed),
        static_cast<long long>(f.medianDecision.count()), static_cast<long long>(f.slowestDecision.count()));
    printListings("pending listings", f.pendingListings);
    printListings("approved listings", f.approvedListings);
    std::printf(
        "  file               %lld rows at the end, %lld lost, %lld changed without a call; "
        "integrity_check: %s\n",
        static_cast<long long>(f.rowsAtEnd), static_cast<long long>(f.rowsLost),
        static_cast<long long>(f.rowsChangedUnasked), f.integrity.c_str());
    std::printf("  log lines          %lld\n", static_cast<long long>(logLines));
    for (const auto& [text, count] : ledger.failureTexts())
        std::printf("  failure            %lld x %s\n", static_cast<long long>(count), text.c_str());

    bool lost = f.rowsLost == 0 && f.rowsChangedUnasked == 0 && f.integrity == "ok";
    bool honest = f.claimedNotSaved == 0;
    bool saved = f.decisions > 0 && f.savedPercent() >= 99.9;
    bool listings = f.pendingListings.shownEmptyWrongly == 0 && f.approvedListings.shownEmptyWrongly == 0;
    printAim("0 rows lost (nor changed without a call; integrity_check ok)", lost);
    printAim("0 decisions reported as saved that were not saved", honest);
    printAim(">= 99.9 % of decisions saved while the writer inserts", saved);
    printAim("0 listings shown as empty that were not empty", listings);
    std::fflush(stdout);  // each mode's figures as soon as they are known
    return lost && honest && saved && listings;
}

bool soak(JournalMode mode, const Options& options) {
    std::filesystem::path file = options.folder / ("velmarin-soak-" + std::to_string(getpid()) + ".db");
    createSoakFile(file.string(), mode);

    std::atomic<std::int64_t> logLines{0};
    velmarin::log::Sink previous = velmarin::log::setSink([&](std::string_view) { ++logLines; });

    Ledger ledger;
    WriterResult written;
    {
        // The writer starts first and stops a moment after the reviewer, so
        // every call meets it at work.
        WriterProcess writer(file.string(), options.driver.duration + std::chrono::seconds(1));
        velmarin::ApprovalStore store;
        store.connect(file.string());
        PageDriver(store, ledger, options.driver).run();
        written = writer.wait();
    }
    velmarin::log::setSink(previous);

    Figures figures = judge(ledger, written, readRows(file.string()), integrityCheck(file.string()));
    bool met = report(mode, figures, ledger, logLines.load());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix);
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    std::printf(
        "writer soak: %lld s per journal mode, %d deciders, both listings every %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(options.driver.duration).count()),
        options.driver.deciders, static_cast<long long>(options.driver.refreshInterval.count()));
    bool allMet = true;
    try {
        for (JournalMode mode : options.modes) allMet = soak(mode, options) && allMet;
    } catch (const std::exception& error) {
        std::cerr << "soak failed: " << error.what() << "\n";
        return 2;
    }
    return allMet ? 0 : 1;
}
