#pragma once
// The analysis of each distinct query text the listings of one kind show,
// made once and kept while those listings are kept. A queue lists mostly
// the same texts from one listing to the next, and finding a text's
// analysis again by its hash costs a small part of making it.
//
// Not safe for use from several threads at once: one listing uses it at a
// time.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sqltext/analysis.hpp"

namespace velmarin {

class RiskMemo {
public:
    RiskMemo();

    // Starts a listing: the texts looked up from now on are the ones it shows.
    void beginListing();
    // The analysis of text: the kept one, or made and kept now.
    sqltext::Analysis analysisOf(std::string_view text);
    // Ends a listing. The texts that neither it nor the listing before it
    // showed are forgotten once they outnumber those that they did: the
    // store keeps the last two listings of a kind, and their texts are the
    // ones that will be listed again.
    void endListing();

    // How many texts are kept, and how many analyses were made in all.
    std::size_t size() const { return filled_; }
    std::size_t analysesMade() const { return made_; }

private:
    // A text is known by a 64-bit hash with a seed of this memo's own, so
    // that no text can be written to look like another, and its length.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint16_t findings = 0;
        std::uint8_t level = 0;
        std::uint8_t listing = 0;  // the last listing that showed the text; 0: an empty slot
    };

    bool isRecent(const Slot& slot) const;
    // Makes a table of `slots` slots holding the recent texts only.
    void rebuild(std::size_t slots);
    Slot& emptySlotFor(std::uint64_t hash);

    std::uint64_t seed_;
    std::vector<Slot> slots_;  // open addressing, a power of two long, at most half full
    std::size_t filled_ = 0;
    std::uint8_t listing_ = 1;  // the current listing's number, never 0
    std::size_t shownNow_ = 0;  // texts the current listing showed so far
    std::size_t shownBefore_ = 0;
    std::size_t made_ = 0;
    sqltext::Analyser analyser_;
};

}  // namespace velmarin
