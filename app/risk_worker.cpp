#include "app/risk_worker.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>

#include "app/listed_row.hpp"
#include "log/log.hpp"

namespace velmarin {
namespace {

// The nice value of the worker's thread, and so of the thread its memo
// starts: the analysis runs on what the rest of the program and the web
// view leave of the processors.
constexpr int kLowestPriority = 19;

}  // namespace

RiskWorker::~RiskWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    handedOver_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void RiskWorker::analyse(std::shared_ptr<const KeptListing> listing) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(listing));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    handedOver_.notify_one();
}

void RiskWorker::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void RiskWorker::run() {
    // Linux sets a nice value per thread; failing to, the analysis only runs
    // at the usual priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority);
    while (true) {
        std::shared_ptr<const KeptListing> listing;
        {
            std::unique_lock lock(mutex_);
            handedOver_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // stopping, with every listing done
            listing = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
        }
        analyseRows(*listing);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void RiskWorker::analyseRows(const KeptListing& listing) {
    const std::string_view text = *listing.json.text;
    std::string buffer;
    try {
        listing.risks->publish(
            memo_.endListing([&](std::size_t row) { return queryOfRowAt(text, listing.rowStarts[row], buffer); }));
        return;
    } catch (const std::exception& error) {
        log::print(std::string("Risk analysis: the memo failed, analysing without it: ") + error.what());
    }
    // Whatever failed, calls may wait for these risks: they are made one by
    // one instead.
    std::vector<sqltext::Analysis> risks;
    sqltext::Analyser analyser;
    for (std::size_t start : listing.rowStarts) risks.push_back(analyser.analyse(queryOfRowAt(text, start, buffer)));
    listing.risks->publish(std::move(risks));
}

}  // namespace velmarin
