/*
 * Runs one refreshing thread and several deciding threads against the same deadline and waits for
 * them all. Each pending listing that succeeds replaces the candidates, and the deciders take ids
 * from these. Ids once taken are remembered for the whole run, so no row is decided twice. The
 * mutex covers only these two collections, never a store call, so calls can overlap. A store call
 * that throws OperationFailed goes into the ledger as a failure and the loops carry on.
 */
#include "page_driver.hpp"

#include <random>
#include <thread>

#include "listing_text.hpp"
#include "soak_file.hpp"

namespace velmarin::soak {
namespace {

// How many of the pending listing's first rows the reviewer picks from: the
// rows in view at the top of the table.
constexpr std::size_t kRowsInView = 1000;

}  // namespace

PageDriver::PageDriver(ApprovalStore& store, Ledger& ledger, DriverOptions options)
    : store_(store), ledger_(ledger), options_(options) {}

void PageDriver::run() {
    auto deadline = std::chrono::steady_clock::now() + options_.duration;
    std::vector<std::thread> threads;
    threads.emplace_back(&PageDriver::refreshLoop, this, deadline);
    // The seeds run from 1 to the number of deciders, so each decider has its own sequence of
    // pauses and choices, the same in every run.
    for (int i = 0; i < options_.deciders; ++i)
        threads.emplace_back(&PageDriver::decideLoop, this, static_cast<unsigned>(i + 1), deadline);
    for (std::thread& thread : threads) thread.join();
}

void PageDriver::refreshLoop(std::chrono::steady_clock::time_point deadline) {
    for (auto next = std::chrono::steady_clock::now(); next < deadline; next += options_.refreshInterval) {
        std::thread pending(&PageDriver::listPending, this);
        std::thread approved(&PageDriver::listApproved, this);
        pending.join();
        approved.join();
        // Rounds are timed from their planned start: at 300 ms, a round that took 120 ms is
        // followed by a wait of about 180 ms, one that took 350 ms by none.
        std::this_thread::sleep_until(next + options_.refreshInterval);
    }
}

void PageDriver::listPending() {
    json::JsonText listing;
    try {
        listing = store_.pendingQueries();
    } catch (const OperationFailed& failure) {
        ledger_.listed(true, true, 0, false, failure.what());
        // The candidates stay as they were, so the deciders go on with the listing before.
        return;
    }
    const std::string& text = *listing.text;
    ledger_.listed(true, false, countRecords(text), listsId(text, kPendingSentinel));

    std::vector<std::string> inView = firstIds(text, kRowsInView);
    std::lock_guard lock(mutex_);
    candidates_.clear();
    // A listing read before a decision was stored can still show its row, hence the look into
    // taken_. Sentinels are left out because the listing checks need them unchanged.
    for (std::string& id : inView)
        if (!id.starts_with(kSentinelPrefix) && !taken_.contains(id)) candidates_.push_back(std::move(id));
}

void PageDriver::listApproved() {
    try {
        json::JsonText listing = store_.approvedQueries();
        ledger_.listed(false, false, countRecords(*listing.text), listsId(*listing.text, kApprovedSentinel));
    } catch (const OperationFailed& failure) {
        ledger_.listed(false, true, 0, false, failure.what());
    }
}

// May give fewer ids than asked for, or none. An id stays taken even if the decision on it then
// fails.
std::vector<std::string> PageDriver::take(std::size_t count) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    while (ids.size() < count && !candidates_.empty()) {
        std::string id = std::move(candidates_.back());
        candidates_.pop_back();
        if (taken_.insert(id).second) ids.push_back(std::move(id));
    }
    return ids;
}

void PageDriver::decideLoop(unsigned seed, std::chrono::steady_clock::time_point deadline) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(10, 60);
    std::uniform_int_distribution<int> choice(0, 99);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        int roll = choice(random);
        // Rolls 0 to 44 approve, 45 to 89 reject and 90 to 99 approve a batch, so 45, 45 and 10
        // percent.
        Decision kind = roll < 45 ? Decision::Approve : roll < 90 ? Decision::Reject : Decision::ApproveListed;
        std::vector<std::string> ids = take(kind == Decision::ApproveListed ? options_.approveListedBatch : 1);
        if (ids.empty()) continue;

        auto start = std::chrono::steady_clock::now();
        auto took = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        };
        try {
            if (kind == Decision::ApproveListed)
                store_.approveListed(ids);
            else
                store_.setApproval(ids.front(), kind == Decision::Approve);
            // The ids are moved only once the store call has returned, so the handler below still
            // has them when that call throws.
            ledger_.decided(kind, std::move(ids), true, took());
        } catch (const OperationFailed& failure) {
            ledger_.decided(kind, std::move(ids), false, took(), failure.what());
        }
    }
}

}  // namespace velmarin::soak
