#pragma once
// What each row of a reviewed file was approved as: for every row id, the
// decision log's latest approving entry (approve, approve-all or
// approve-all-but-high) of that file, with a hash of the text it approved.
// An approved listing looks each row up, and marks the rows whose text now
// differs. Kept with the connected file and brought up to date before each
// approved listing by reading only the entries added since (the first
// listing reads them all); rebuilt whole when a batch has been abandoned
// since, whose entries must no longer count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "decisions/entry.hpp"
#include "decisions/file_entries.hpp"

namespace velmarin {

namespace decisions {
class DecisionLog;
}

class LoggedApprovals {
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
    // The latest approval of the row whose id is of idClass, given as its
    // bytes as the log holds them (see decisions::RowId), or null.
    const Approval* of(decisions::IdClass idClass, std::string_view bytes) const;

    // The same for INTEGER ids asked for mostly in ascending order, as a
    // listing in rowid order asks for them: each look-up goes on from where
    // the last one ended, a read of memory in order rather than a search.
    class IntegerLookup {
    public:
        explicit IntegerLookup(const LoggedApprovals& approvals) : approvals_(approvals) {}
        const Approval* find(std::int64_t id);

    private:
        const LoggedApprovals& approvals_;
        std::size_t next_ = 0;
    };

private:
    struct IntegerApproval {
        std::int64_t id = 0;
        Approval approval;
    };
    using IntegerApprovals = std::vector<IntegerApproval>;

    // Takes in fresh, in the order read, each id's last entry replacing what
    // was known of it.
    void merge(IntegerApprovals fresh);

    decisions::ApprovalsRead read_;
    IntegerApprovals integers_;  // by id, one per id
    // Keyed by the class's word, a space and the bytes.
    std::unordered_map<std::string, Approval> others_;
};

}  // namespace velmarin
