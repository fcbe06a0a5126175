#pragma once
// The marks of an approved ranged listing's rows whose text differs from
// the text their latest approval in the decision log approved. The listing
// keeps each row's id and text hash as it scans the row, and the rows are
// checked once they are scanned, against approvals that may be read from
// the log meanwhile; a changed row's mark is then written, just before its
// closing "}": "changedAfterApproval": true and the text approved under
// "approvedText".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decisions/entry.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/logged_approvals.hpp"

namespace velmarin {

// What a listing keeps of each row to check it: its place among the
// listing's rows, its id and the contentHash of its query.
struct ApprovalKeys {
    struct IntegerRow {
        std::size_t row = 0;
        std::int64_t id = 0;
        std::uint64_t textHash = 0;
    };
    // A row whose id is not an INTEGER, with its bytes as the log holds them.
    struct OtherRow {
        std::size_t row = 0;
        decisions::IdClass idClass = decisions::IdClass::Text;
        std::string idBytes;
        std::uint64_t textHash = 0;
    };
    std::vector<IntegerRow> integers;  // in the listing's order
    std::vector<OtherRow> others;
};

// The approvals of the listed file, and how to read an approving entry's
// text from the log.
struct ApprovalCheck {
    const LoggedApprovals& approvals;
    std::function<std::string(std::int64_t seq)> approvedText;
};

// The marks of the rows that check finds changed, in the order of their
// rows.
std::vector<ChangedMark> changedMarks(const ApprovalKeys& keys, const ApprovalCheck& check);

}  // namespace velmarin
