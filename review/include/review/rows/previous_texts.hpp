#pragma once
// Finding the texts of a listing among the texts of the listing before it.
// A queue lists mostly the same texts in the same order from one listing to
// the next (rows are added at its end and decided here and there), so each
// text is looked for a few places after the one found before: a read of
// memory in order, where a look-up in a table of a million texts would cost
// far more. A text farther away is found by its hash.
//
// The texts are kept as entries of any type with a 64-bit `hash` and a
// 32-bit `length`: a text is known by both. The hash is taken with a seed
// of the owner's own, so that no text can be written to look like another.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace velmarin {

// A seed of an owner's own for the hashes of its texts.
inline std::uint64_t newTextSeed() {
    return (std::uint64_t{std::random_device()()} << 32) | std::random_device()();
}

// Positions in a list of entries by their hash: open addressing, at most
// half full.
template <typename Entry>
class PositionIndex {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    bool empty() const noexcept { return filled_ == 0; }

    void clear() noexcept {
        slots_.clear();
        filled_ = 0;
    }

    void add(const std::vector<Entry>& list, std::size_t position) {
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

    // Where in list an entry of hash and length is, or npos.
    std::size_t find(const std::vector<Entry>& list, std::uint64_t hash, std::uint32_t length) const {
        if (slots_.empty()) return npos;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const Entry& candidate = list[slots_[slot] - 1];
            if (candidate.hash == hash && candidate.length == length) return slots_[slot] - 1;
        }
        return npos;
    }

private:
    std::vector<std::uint32_t> slots_;  // a position plus one; 0: empty
    std::size_t filled_ = 0;
};

// Where the texts of one listing, taken in its order, stand in the last
// listing's entries.
template <typename Entry>
class PreviousTexts {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // Starts a listing: its first text is looked for at the last one's start.
    void restart() noexcept { next_ = 0; }
    // The last listing's entries have been replaced.
    void forget() noexcept {
        next_ = 0;
        byHash_.clear();
    }

    // Where in previous (the last listing's entries) the next text, of hash
    // and length, is, or npos; the text after it is then looked for just
    // after it.
    std::size_t find(const std::vector<Entry>& previous, std::uint64_t hash, std::uint32_t length) {
        const std::size_t at = look(previous, hash, length);
        if (at != npos) next_ = at + 1;
        return at;
    }

private:
    // How many of the last listing's texts after the one found before are
    // looked at in order: rows decided since leave gaps of about this size.
    static constexpr std::size_t kLookAhead = 64;

    std::size_t look(const std::vector<Entry>& previous, std::uint64_t hash, std::uint32_t length) {
        const std::size_t end = std::min(previous.size(), next_ + kLookAhead);
        for (std::size_t at = next_; at < end; ++at)
            if (previous[at].hash == hash && previous[at].length == length) return at;
        // Past the last listing's end, or with all of it looked at, a text
        // is a new one: rows are added at the end.
        if (next_ >= previous.size() || (next_ == 0 && end == previous.size())) return npos;
        if (byHash_.empty())
            for (std::size_t at = 0; at < previous.size(); ++at) byHash_.add(previous, at);
        return byHash_.find(previous, hash, length);
    }

    std::size_t next_ = 0;
    PositionIndex<Entry> byHash_;
};

}  // namespace velmarin
