#pragma once
// The short forms of query texts already previewed on one target in one
// state, so that a text is previewed once per state of its target. Only
// the latest target state is kept: a target only moves on, and what was
// found on an older state of it is never asked for again. The most recently
// used texts are kept, up to a number of them and of their bytes. With each
// short form goes the number its preview was kept under for a decision
// (see ShownPreviews), 0 for none.

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "preview/effect.hpp"

namespace velmarin {

class ShortEffectMemo {
public:
    explicit ShortEffectMemo(std::size_t mostTexts = 4096, std::size_t mostTextBytes = 16u << 20)
        : mostTexts_(mostTexts), mostTextBytes_(mostTextBytes) {}
    ShortEffectMemo(const ShortEffectMemo&) = delete;
    ShortEffectMemo& operator=(const ShortEffectMemo&) = delete;

    struct Found {
        std::string shortForm;
        std::int64_t shown = 0;
    };
    // The short form kept for text previewed on target in state, if any.
    std::optional<Found> find(const std::string& target, const preview::TargetState& state, std::string_view text);
    // Keeps shortForm, of the preview kept under shown, for text; a target
    // or state other than the kept one's replaces everything kept. A text
    // longer than all may be is not kept.
    void keep(const std::string& target, const preview::TargetState& state, std::string text, std::string shortForm,
              std::int64_t shown = 0);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string text;
        std::string shortForm;
        std::int64_t shown;
    };
    void forgetOldest();

    const std::size_t mostTexts_;
    const std::size_t mostTextBytes_;
    std::string target_;
    preview::TargetState state_;
    std::size_t textBytes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    // Keyed by views of the entries' own texts, which a list keeps in place.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> byText_;
};

}  // namespace velmarin
