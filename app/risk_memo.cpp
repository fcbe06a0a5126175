#include "app/risk_memo.hpp"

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
            const std::size_t start = i == 0 ? 0 : waitingEnds_[i - 1];
            tickets[i] = queue_.add(std::string_view(waitingTexts_).substr(start, waitingEnds_[i] - start));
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
    waitingTexts_.append(text);
    waitingEnds_.push_back(waitingTexts_.size());
    current_.push_back({listed.hash, listed.length, 0, kWaiting});
}

void RiskMemo::forgetWaiting() {
    waiting_.clear();
    waitingEnds_.clear();
    // A first listing copies every text: its room is given back.
    std::string().swap(waitingTexts_);
}

}  // namespace velmarin
