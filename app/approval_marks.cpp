#include "app/approval_marks.hpp"

#include <algorithm>
#include <cstring>

#include "json/json_string.hpp"

namespace velmarin {
namespace {

// A changed row, and the entry that approved it.
struct ChangedRow {
    std::size_t row = 0;
    std::int64_t seq = 0;
};

std::vector<ChangedRow> changedRows(const ApprovalKeys& keys, const ApprovedTexts& approvals) {
    std::vector<ChangedRow> changed;
    ApprovedTexts::IntegerLookup lookup(approvals);
    for (const ApprovalKeys::IntegerRow& row : keys.integers) {
        const ApprovedTexts::Approval* approval = lookup.find(row.id);
        if (approval != nullptr && approval->textHash != row.textHash) changed.push_back({row.row, approval->seq});
    }
    for (const ApprovalKeys::OtherRow& row : keys.others) {
        const ApprovedTexts::Approval* approval = approvals.of(row.idClass, row.idBytes);
        if (approval != nullptr && approval->textHash != row.textHash) changed.push_back({row.row, approval->seq});
    }
    std::sort(changed.begin(), changed.end(), [](const ChangedRow& a, const ChangedRow& b) { return a.row < b.row; });
    return changed;
}

std::string markOf(const std::string& approvedText) {
    json::JsonBuffer mark;
    mark.appendRaw(R"(,"changedAfterApproval":true,"approvedText":)");
    mark.appendString(approvedText);
    return std::move(mark).take();
}

}  // namespace

bool markChangedRows(std::string& text, std::vector<std::size_t>& rowStarts, const ApprovalKeys& keys,
                     const ApprovalCheck& check) {
    if (check.approvals.empty()) return false;
    const std::vector<ChangedRow> changed = changedRows(keys, check.approvals);
    if (changed.empty()) return false;

    // Each mark goes just before its row's "}": the row's last character,
    // followed by the "," before the next row or by the array's "]".
    std::vector<std::string> marks;
    marks.reserve(changed.size());
    std::size_t added = 0;
    for (const ChangedRow& row : changed) {
        marks.push_back(markOf(check.approvedText(row.seq)));
        added += marks.back().size();
    }
    const std::size_t unmarkedSize = text.size();
    const auto closingBraceOf = [&](std::size_t row) {
        return (row + 1 < rowStarts.size() ? rowStarts[row + 1] : unmarkedSize) - 2;
    };

    // Grown once, then filled from the end: each stretch between two marks
    // moves once, by the length of the marks before it.
    std::size_t stretchEnd = unmarkedSize;
    text.resize(text.size() + added);
    std::size_t shift = added;
    for (std::size_t i = changed.size(); i-- > 0;) {
        const std::size_t at = closingBraceOf(changed[i].row);
        std::memmove(text.data() + at + shift, text.data() + at, stretchEnd - at);
        shift -= marks[i].size();
        std::memcpy(text.data() + at + shift, marks[i].data(), marks[i].size());
        stretchEnd = at;
    }
    std::size_t markedBefore = 0;
    auto next = changed.begin();
    for (std::size_t row = 0; row < rowStarts.size(); ++row) {
        rowStarts[row] += markedBefore;
        if (next != changed.end() && next->row == row) {
            markedBefore += marks[static_cast<std::size_t>(next - changed.begin())].size();
            ++next;
        }
    }
    return true;
}

}  // namespace velmarin
