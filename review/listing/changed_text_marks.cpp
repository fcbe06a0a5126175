#include "review/listing/changed_text_marks.hpp"

#include <algorithm>

#include "json/json_string.hpp"

namespace velmarin {
namespace {

// A changed row, and the entry that approved it.
struct ChangedRow {
    std::size_t row = 0;
    std::int64_t seq = 0;
};

std::vector<ChangedRow> changedRows(const ApprovalKeys& keys, const LoggedApprovals& approvals) {
    std::vector<ChangedRow> changed;
    LoggedApprovals::IntegerLookup lookup(approvals);
    for (const ApprovalKeys::IntegerRow& row : keys.integers) {
        const LoggedApprovals::Approval* approval = lookup.find(row.id);
        if (approval != nullptr && approval->textHash != row.textHash) changed.push_back({row.row, approval->seq});
    }
    for (const ApprovalKeys::OtherRow& row : keys.others) {
        const LoggedApprovals::Approval* approval = approvals.of(row.idClass, row.idBytes);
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

std::vector<ChangedMark> changedMarks(const ApprovalKeys& keys, const ApprovalCheck& check) {
    std::vector<ChangedMark> marks;
    if (check.approvals.empty()) return marks;
    for (const ChangedRow& row : changedRows(keys, check.approvals))
        marks.push_back({row.row, markOf(check.approvedText(row.seq))});
    return marks;
}

}  // namespace velmarin
