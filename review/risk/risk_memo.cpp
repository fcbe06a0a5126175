#include "review/risk/risk_memo.hpp"

#include <algorithm>

namespace velmarin {

void RiskMemo::beginListing() {
    // What a listing that failed half-way left is dropped.
    queue_.abandon();
    current_.clear();
    madeNow_.clear();
    forgetWaiting();
    previousTexts_.restart();
}

std::vector<sqltext::Analysis> RiskMemo::endListing() {
    // Each text new to this listing is analysed once: a row that shows a
    // text an earlier waiting row shows shares that row's ticket. Found
    // here rather than while the rows are written, which then only hash.
    std::vector<std::size_t> tickets(waiting_.size());
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const std::size_t row = waiting_[i];
        const std::size_t first = madeNow_.find(current_, current_[row].hash, current_[row].length);
        if (first == std::string_view::npos) {
            madeNow_.add(current_, row);
            tickets[i] = queue_.add(waitingTexts_[i]);
            continue;
        }
        const auto firstWaiting =
            std::lower_bound(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(i), first);
        tickets[i] = tickets[static_cast<std::size_t>(firstWaiting - waiting_.begin())];
    }
    const std::vector<sqltext::Analysis> made = queue_.finish();
    made_ += made.size();
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const sqltext::Analysis& analysis = made[tickets[i]];
        current_[waiting_[i]].level = static_cast<std::uint8_t>(analysis.level);
        current_[waiting_[i]].findings = analysis.findings.bits();
    }
    std::vector<sqltext::Analysis> answers;
    answers.reserve(current_.size());
    for (const Remembered& remembered : current_) answers.push_back(analysisOf(remembered));

    previous_.swap(current_);
    current_.clear();
    previousTexts_.forget();
    madeNow_.clear();
    forgetWaiting();
    return answers;
}

sqltext::Analysis RiskMemo::analysisOf(const Remembered& remembered) {
    return {static_cast<sqltext::Level>(remembered.level), sqltext::Findings::fromBits(remembered.findings)};
}

void RiskMemo::add(std::string_view text, const ListedText& listed) {
    if (const std::size_t at = previousTexts_.find(previous_, listed.hash, listed.length);
        at != std::string_view::npos) {
        current_.push_back(previous_[at]);
        return;
    }
    waiting_.push_back(current_.size());
    waitingTexts_.push_back(keep(text));
    current_.push_back({listed.hash, listed.length, 0, kWaiting});
}

void RiskMemo::forgetWaiting() {
    waiting_.clear();
    waitingTexts_.clear();
    blocks_.clear();
}

std::string_view RiskMemo::keep(std::string_view text) {
    // A first listing copies every text: a megabyte at a time, never moved.
    constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(kBlockSize, text.size()));
    }
    std::string& block = blocks_.back();
    const std::size_t at = block.size();
    block.append(text);
    return std::string_view(block).substr(at);
}

}  // namespace velmarin
