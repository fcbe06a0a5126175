#pragma once
// The risk of each row of a ranged listing. A listing is answered as soon
// as its rows are written, and the analysis of their texts follows on a
// thread of its own (see RiskWorker): until it is published here, a range
// of rows analyses its own few texts, and only what needs every row's risk
// (the level counts, a listing of one level) waits for it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "sqltext/analysis.hpp"

namespace velmarin {

// How many rows there are of each level, indexed by sqltext::Level.
using LevelCounts = std::array<std::size_t, 3>;

LevelCounts countLevels(const std::vector<sqltext::Analysis>& risks);

class RowRisks {
public:
    // Risks still to be made.
    RowRisks() = default;
    // Risks made already, with the level counts a summary tells for them:
    // theirs, or those of the listing they were picked from.
    RowRisks(std::vector<sqltext::Analysis> rows, const LevelCounts& levels);

    // Publishes the risks, counted as they are; once only.
    void publish(std::vector<sqltext::Analysis> rows);

    bool ready() const noexcept { return ready_.load(std::memory_order_acquire); }
    // Waits until the risks are published.
    void wait() const;
    // Only once ready(), or after wait(): they never change after.
    const std::vector<sqltext::Analysis>& rows() const noexcept { return rows_; }
    const LevelCounts& levels() const noexcept { return levels_; }

private:
    std::vector<sqltext::Analysis> rows_;
    LevelCounts levels_{};
    std::atomic<bool> ready_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
};

}  // namespace velmarin
