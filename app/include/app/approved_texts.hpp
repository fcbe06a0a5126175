#pragma once
// What each row of a reviewed file was approved as: for every row id, the
// decision log's latest approving entry (approve, approve-all or
// approve-all-but-high) of that file, with a hash of the text it approved.
// An approved listing looks each row up, and marks the rows whose text now
// differs. Kept with the connected file and brought up to date before each
// approved listing by reading only the entries added since (the first
// listing reads them all); rebuilt whole when a batch has been abandoned
// since, whose entries must no longer count.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "decisions/entry.hpp"
#include "decisions/file_entries.hpp"

namespace velmarin {

namespace decisions {
class DecisionLog;
}

class ApprovedTexts {
public:
    struct Approval {
        // The approving entry, whose query is the text approved.
        std::int64_t seq = 0;
        // contentHash of that text.
        std::uint64_t textHash = 0;
    };

    // Reads the log's entries for filePath added since the last update, and
    // answers whether any approval changed. Throws LogError; the memo is
    // then as it was.
    bool update(decisions::DecisionLog& log, const std::string& filePath);

    bool empty() const noexcept { return integers_.empty() && others_.empty(); }
    // The latest approval of the row whose id is the INTEGER id, or null.
    const Approval* ofInteger(std::int64_t id) const;
    // The same for an id of any storage class, given as its bytes as the log
    // holds them (see decisions::RowId).
    const Approval* of(decisions::IdClass idClass, std::string_view bytes) const;

private:
    void add(const decisions::ApprovalEntry& entry);

    decisions::ApprovalsRead read_;
    std::unordered_map<std::int64_t, Approval> integers_;
    // Keyed by the class's word, a space and the bytes.
    std::unordered_map<std::string, Approval> others_;
};

// What an approved listing needs to mark its changed rows: the memo, and
// how to read an approving entry's text from the log.
struct ApprovalCheck {
    const ApprovedTexts& approvals;
    std::function<std::string(std::int64_t seq)> approvedText;
};

}  // namespace velmarin
