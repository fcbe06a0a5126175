#include "app/risk_memo.hpp"

#include <algorithm>

namespace velmarin {

void RiskMemo::beginListing() {
    // What a listing that failed half-way left is dropped.
    queue_.abandon();
    current_.clear();
    madeNow_.clear();
    waiting_.clear();
    previousTexts_.restart();
}

std::vector<sqltext::Analysis> RiskMemo::endListing(const ReadTexts& readTexts) {
    // Each text new to this listing is analysed once: a row that shows a
    // text an earlier waiting row shows shares that row's analysis. Found
    // here rather than while the rows are scanned, which then only hash.
    std::vector<std::size_t> firsts;                    // the waiting rows whose text is read, in order
    std::vector<std::size_t> firstOf(waiting_.size());  // each waiting row's, as a place in firsts
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const std::size_t row = waiting_[i];
        const std::size_t first = madeNow_.find(current_, current_[row].hash, current_[row].length);
        if (first == std::string_view::npos) {
            madeNow_.add(current_, row);
            firstOf[i] = firsts.size();
            firsts.push_back(row);
            continue;
        }
        firstOf[i] = static_cast<std::size_t>(std::lower_bound(firsts.begin(), firsts.end(), first) - firsts.begin());
    }

    constexpr std::size_t kNotRead = static_cast<std::size_t>(-1);
    std::vector<std::size_t> tickets(firsts.size(), kNotRead);
    std::vector<bool> remembered(firsts.size(), false);
    if (!firsts.empty())
        readTexts(firsts, [&](std::size_t row, std::string_view text, bool asListed) {
            const auto at =
                static_cast<std::size_t>(std::lower_bound(firsts.begin(), firsts.end(), row) - firsts.begin());
            tickets[at] = queue_.add(text);
            remembered[at] = asListed;
        });
    const std::vector<sqltext::Analysis> made = queue_.finish();
    made_ += made.size();
    const sqltext::Analysis ofNoText = sqltext::Analyser().analyse({});
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const std::size_t at = firstOf[i];
        const sqltext::Analysis& analysis = tickets[at] != kNotRead ? made[tickets[at]] : ofNoText;
        Remembered& row = current_[waiting_[i]];
        row.level = static_cast<std::uint8_t>(analysis.level);
        row.findings = analysis.findings.bits();
        if (!remembered[at]) row.length = kForgotten;
    }
    std::vector<sqltext::Analysis> answers;
    answers.reserve(current_.size());
    for (const Remembered& remembered : current_) answers.push_back(analysisOf(remembered));

    previous_.swap(current_);
    current_.clear();
    previousTexts_.forget();
    madeNow_.clear();
    waiting_.clear();
    return answers;
}

sqltext::Analysis RiskMemo::analysisOf(const Remembered& remembered) {
    return {static_cast<sqltext::Level>(remembered.level), sqltext::Findings::fromBits(remembered.findings)};
}

void RiskMemo::add(const ListedText& listed) {
    if (const std::size_t at = previousTexts_.find(previous_, listed.hash, listed.length);
        at != std::string_view::npos) {
        current_.push_back(previous_[at]);
        return;
    }
    waiting_.push_back(current_.size());
    current_.push_back({listed.hash, listed.length, 0, kWaiting});
}

}  // namespace velmarin
