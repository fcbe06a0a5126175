#include "review/risk/row_risks.hpp"

#include <utility>

namespace velmarin {

LevelCounts countLevels(const std::vector<sqltext::Analysis>& risks) {
    LevelCounts counts{};
    for (const sqltext::Analysis& risk : risks) ++counts[static_cast<std::size_t>(risk.level)];
    return counts;
}

RowRisks::RowRisks(std::vector<sqltext::Analysis> rows, const LevelCounts& levels)
    : rows_(std::move(rows)), levels_(levels), ready_(true) {}

void RowRisks::publish(std::vector<sqltext::Analysis> rows) {
    {
        std::lock_guard lock(mutex_);
        rows_ = std::move(rows);
        levels_ = countLevels(rows_);
        ready_.store(true, std::memory_order_release);
    }
    published_.notify_all();
}

void RowRisks::wait() const {
    if (ready()) return;
    std::unique_lock lock(mutex_);
    published_.wait(lock, [this] { return ready(); });
}

}  // namespace velmarin
