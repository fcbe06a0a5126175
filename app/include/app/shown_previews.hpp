#pragma once
// The previews App made and answered to the page, each under a number the
// page hands back with a decision made while it showed that preview. The
// log then takes what it keeps of the preview from here, never from the
// page, and never runs a preview again at decision time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "review/decision/shown_effect.hpp"

namespace velmarin {

class ShownPreviews {
public:
    // The most previews kept: enough for a detail dialog and the pending
    // table's rows in view, the oldest forgotten first.
    static constexpr std::size_t kKept = 256;

    // Keeps shown and answers its number, never 0. Safe from any thread.
    std::int64_t keep(EffectShown shown);
    // The preview kept under number; nothing for 0, a number never answered
    // or one forgotten since.
    std::optional<EffectShown> find(std::int64_t number) const;

private:
    mutable std::mutex mutex_;
    std::int64_t last_ = 0;                                  // guarded by mutex_
    std::deque<std::pair<std::int64_t, EffectShown>> kept_;  // oldest first; guarded by mutex_
};

}  // namespace velmarin
