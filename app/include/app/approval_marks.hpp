#pragma once
// The marks of an approved ranged listing's rows whose text differs from
// the text their latest approval in the decision log approved. The listing
// keeps each row's id and text hash as it writes the row, and the rows are
// checked once it is written, against approvals that may be read from the
// log meanwhile; a changed row then gets, just before its closing "}",
// "changedAfterApproval": true and the text approved under "approvedText".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/approved_texts.hpp"
#include "decisions/entry.hpp"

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
    const ApprovedTexts& approvals;
    std::function<std::string(std::int64_t seq)> approvedText;
};

// Adds the marks to the rows of text (a listing's array of row objects,
// row i starting at rowStarts[i]) that check finds changed, moving the
// starts of the rows after them; answers whether it marked any.
bool markChangedRows(std::string& text, std::vector<std::size_t>& rowStarts, const ApprovalKeys& keys,
                     const ApprovalCheck& check);

}  // namespace velmarin
