#include "app/risk_memo.hpp"

#include <algorithm>
#include <random>

#include <xxhash.h>

namespace velmarin {
namespace {

// How many of the last listing's texts after the one found before are
// looked at in order: rows decided since leave gaps of about this size.
constexpr std::size_t kLookAhead = 64;

}  // namespace

RiskMemo::RiskMemo() : seed_((std::uint64_t{std::random_device()()} << 32) | std::random_device()()) {}

void RiskMemo::PositionIndex::clear() {
    slots_.clear();
    filled_ = 0;
}

void RiskMemo::PositionIndex::add(const std::vector<Remembered>& list, std::size_t position) {
    if (2 * (filled_ + 1) > slots_.size()) {
        std::vector<std::uint32_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
        old.swap(slots_);
        filled_ = 0;
        for (std::uint32_t kept : old)
            if (kept != 0) add(list, kept - 1);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = list[position].hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
    ++filled_;
}

std::size_t RiskMemo::PositionIndex::find(const std::vector<Remembered>& list, std::uint64_t hash,
                                          std::uint32_t length) const {
    if (slots_.empty()) return std::string_view::npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const Remembered& candidate = list[slots_[slot] - 1];
        if (candidate.hash == hash && candidate.length == length) return slots_[slot] - 1;
    }
    return std::string_view::npos;
}

void RiskMemo::beginListing() {
    // What a listing that failed half-way left is dropped.
    queue_.abandon();
    current_.clear();
    madeNow_.clear();
    waiting_.clear();
    next_ = 0;
}

std::vector<sqltext::Analysis> RiskMemo::endListing(const TextOfRow& textOf) {
    // Each text new to this listing is analysed once: a row that shows a
    // text an earlier waiting row shows shares that row's ticket. Found
    // here rather than while the rows are written, which then only hash.
    std::vector<std::size_t> tickets(waiting_.size());
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const std::size_t row = waiting_[i];
        const std::size_t first = madeNow_.find(current_, current_[row].hash, current_[row].length);
        if (first == std::string_view::npos) {
            madeNow_.add(current_, row);
            tickets[i] = queue_.add(textOf(row));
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
    previousByHash_.clear();
    madeNow_.clear();
    waiting_.clear();
    return answers;
}

sqltext::Analysis RiskMemo::analysisOf(const Remembered& remembered) {
    return {static_cast<sqltext::Level>(remembered.level), sqltext::Findings::fromBits(remembered.findings)};
}

std::size_t RiskMemo::findInPrevious(std::uint64_t hash, std::uint32_t length) {
    const std::size_t end = std::min(previous_.size(), next_ + kLookAhead);
    for (std::size_t at = next_; at < end; ++at)
        if (previous_[at].hash == hash && previous_[at].length == length) return at;
    // Past the last listing's end, or with all of it looked at, a text is
    // a new one: rows are added at the end.
    if (next_ >= previous_.size() || (next_ == 0 && end == previous_.size())) return std::string_view::npos;
    if (previousByHash_.empty())
        for (std::size_t at = 0; at < previous_.size(); ++at) previousByHash_.add(previous_, at);
    return previousByHash_.find(previous_, hash, length);
}

void RiskMemo::add(std::string_view text) {
    const std::uint64_t hash = XXH3_64bits_withSeed(text.data(), text.size(), seed_);
    const auto length = static_cast<std::uint32_t>(text.size());
    if (const std::size_t at = findInPrevious(hash, length); at != std::string_view::npos) {
        next_ = at + 1;
        current_.push_back(previous_[at]);
        return;
    }
    waiting_.push_back(current_.size());
    current_.push_back({hash, length, 0, kWaiting});
}

}  // namespace velmarin
