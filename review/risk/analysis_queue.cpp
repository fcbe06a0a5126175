#include "review/risk/analysis_queue.hpp"

namespace velmarin {
namespace {

// About a millisecond of analysis: small enough that the second thread
// starts early in a long listing, large enough that handing chunks over
// costs nothing next to analysing them.
constexpr std::size_t kTextsPerChunk = 2048;
// When the second thread falls this many chunks behind, the listing's
// thread analyses one itself: the two share the work, and the texts held
// copied stay a few chunks' worth instead of a whole listing's.
constexpr std::size_t kMostWaiting = 4;

}  // namespace

AnalysisQueue::~AnalysisQueue() {
    abandon();
}

void AnalysisQueue::abandon() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
        taken_ = waiting_.size();
    }
    sealed_.notify_one();
    if (second_.joinable()) second_.join();
    reset();
}

void AnalysisQueue::reset() {
    chunks_.clear();
    filling_.reset();
    added_ = 0;
    std::lock_guard lock(mutex_);
    waiting_.clear();
    taken_ = 0;
    finishing_ = false;
}

std::size_t AnalysisQueue::add(std::string_view text) {
    if (!filling_) filling_ = std::make_unique<Chunk>();
    filling_->bytes.append(text);
    filling_->ends.push_back(filling_->bytes.size());
    if (filling_->ends.size() == kTextsPerChunk) {
        seal();
        if (!second_.joinable())
            second_ = std::thread([this] { analyseUntilFinished(); });
        else
            sealed_.notify_one();
        if (Chunk* behind = takeIfMoreWaitThan(kMostWaiting)) analyse(*behind, analyser_);
    }
    return added_++;
}

void AnalysisQueue::seal() {
    Chunk* chunk = filling_.get();
    chunks_.push_back(std::move(filling_));
    std::lock_guard lock(mutex_);
    waiting_.push_back(chunk);
}

void AnalysisQueue::analyse(Chunk& chunk, sqltext::Analyser& analyser) {
    chunk.results.reserve(chunk.ends.size());
    std::size_t start = 0;
    for (std::size_t end : chunk.ends) {
        chunk.results.push_back(analyser.analyse(std::string_view(chunk.bytes).substr(start, end - start)));
        start = end;
    }
    // Only the results are needed from now on.
    std::string().swap(chunk.bytes);
    std::vector<std::size_t>().swap(chunk.ends);
}

AnalysisQueue::Chunk* AnalysisQueue::takeIfMoreWaitThan(std::size_t count) {
    std::lock_guard lock(mutex_);
    if (waiting_.size() - taken_ <= count) return nullptr;
    return waiting_[taken_++];
}

void AnalysisQueue::analyseSealed(sqltext::Analyser& analyser) {
    while (Chunk* chunk = takeIfMoreWaitThan(0)) analyse(*chunk, analyser);
}

void AnalysisQueue::analyseUntilFinished() {
    sqltext::Analyser analyser;
    while (true) {
        analyseSealed(analyser);
        std::unique_lock lock(mutex_);
        sealed_.wait(lock, [this] { return taken_ < waiting_.size() || finishing_; });
        if (taken_ == waiting_.size()) return;  // finishing, with nothing left
    }
}

std::vector<sqltext::Analysis> AnalysisQueue::finish() {
    if (filling_) seal();
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    sealed_.notify_one();
    analyseSealed(analyser_);
    // The second thread's last chunk is done when it has ended.
    if (second_.joinable()) second_.join();

    std::vector<sqltext::Analysis> results;
    results.reserve(added_);
    for (const std::unique_ptr<Chunk>& chunk : chunks_)
        results.insert(results.end(), chunk->results.begin(), chunk->results.end());
    reset();
    return results;
}

}  // namespace velmarin
