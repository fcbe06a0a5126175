#include "review/listing/risk_worker.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>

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
        if (counted_) counted_(*listing);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void RiskWorker::analyseRows(const KeptListing& listing) {
    try {
        listing.risks->publish(memo_.endListing());
        return;
    } catch (const std::exception& error) {
        log::print(std::string("Risk analysis: the memo failed, analysing without it: ") + error.what());
    }
    // Whatever failed, calls may wait for these risks: they are made one by
    // one instead, from the texts read again. A row no longer in the file
    // keeps the analysis of an empty text.
    sqltext::Analyser analyser;
    std::vector<sqltext::Analysis> risks(listing.rowCount(), analyser.analyse({}));
    try {
        readListedTexts(database_, listing,
                        [&](std::size_t row, std::string_view text) { risks[row] = analyser.analyse(text); });
    } catch (const std::exception& error) {
        log::print(std::string("Risk analysis: the texts could not be read again: ") + error.what());
    }
    listing.risks->publish(std::move(risks));
}

}  // namespace velmarin
