#include "app/risk_memo.hpp"

#include <random>

#include <xxhash.h>

namespace velmarin {
namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint8_t listingAfter(std::uint8_t listing) {
    return listing == 255 ? 1 : static_cast<std::uint8_t>(listing + 1);
}

}  // namespace

RiskMemo::RiskMemo() : seed_((std::uint64_t{std::random_device()()} << 32) | std::random_device()()) {
    slots_.resize(kFirstSlots);
}

bool RiskMemo::isRecent(const Slot& slot) const {
    return slot.listing == listing_ || listingAfter(slot.listing) == listing_;
}

void RiskMemo::beginListing() {
    listing_ = listingAfter(listing_);
    shownBefore_ = shownNow_;
    shownNow_ = 0;
}

RiskMemo::Slot& RiskMemo::emptySlotFor(std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].listing != 0) at = (at + 1) & mask;
    return slots_[at];
}

sqltext::Analysis RiskMemo::analysisOf(std::string_view text) {
    const std::uint64_t hash = XXH3_64bits_withSeed(text.data(), text.size(), seed_);
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].listing != 0; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.hash != hash || slot.length != length) continue;
        if (slot.listing != listing_) {
            slot.listing = listing_;
            ++shownNow_;
        }
        return {static_cast<sqltext::Level>(slot.level), sqltext::Findings::fromBits(slot.findings)};
    }

    const sqltext::Analysis analysis = analyser_.analyse(text);
    ++made_;
    if (2 * (filled_ + 1) > slots_.size()) rebuild(2 * slots_.size());
    emptySlotFor(hash) = {hash, length, analysis.findings.bits(), static_cast<std::uint8_t>(analysis.level), listing_};
    ++filled_;
    ++shownNow_;
    return analysis;
}

void RiskMemo::endListing() {
    const std::size_t recent = shownNow_ + shownBefore_;
    if (filled_ <= 2 * recent || slots_.size() <= kFirstSlots) return;
    std::size_t slots = kFirstSlots;
    while (slots < 2 * recent + 2) slots *= 2;
    rebuild(slots);
}

void RiskMemo::rebuild(std::size_t slots) {
    std::vector<Slot> old(slots, Slot{});
    old.swap(slots_);
    filled_ = 0;
    for (const Slot& slot : old) {
        if (slot.listing == 0 || !isRecent(slot)) continue;
        emptySlotFor(slot.hash) = slot;
        ++filled_;
    }
}

}  // namespace velmarin
