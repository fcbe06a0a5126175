#include "review/listing/logged_approvals.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "review/rows/content_tag.hpp"

namespace velmarin {
namespace {

std::string keyOf(decisions::IdClass idClass, std::string_view bytes) {
    std::string key(decisions::idClassWord(idClass));
    key.push_back(' ');
    key.append(bytes);
    return key;
}

// The integer an INTEGER id's bytes spell, as the log holds them; none for
// bytes that are not exactly an integer's digits.
std::optional<std::int64_t> integerOf(std::string_view bytes) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), id);
    if (error != std::errc{} || end != bytes.data() + bytes.size()) return std::nullopt;
    return id;
}

// How many places past the last one a look-up reads in order before it
// searches: rows decided since leave gaps of about this size.
constexpr std::size_t kLookAhead = 16;

}  // namespace

bool LoggedApprovals::update(decisions::DecisionLog& log, const std::string& filePath) {
    bool abandoned = false;
    IntegerApprovals freshIntegers;
    std::unordered_map<std::string, Approval> freshOthers;
    const decisions::ApprovalsRead read =
        decisions::readApprovalsSince(log, filePath, read_, abandoned, [&](const decisions::ApprovalEntry& entry) {
            const Approval approval{entry.seq, contentHash(entry.query)};
            if (entry.idClass == decisions::IdClass::Integer)
                if (const std::optional<std::int64_t> id = integerOf(entry.idBytes)) {
                    freshIntegers.push_back({*id, approval});
                    return;
                }
            freshOthers[keyOf(entry.idClass, entry.idBytes)] = approval;
        });
    if (abandoned && (read_.lastSeq != 0 || read_.lastOutcome != 0)) {
        // An entry taken before may be an abandoned decision's: start over,
        // once, from the first entry.
        *this = LoggedApprovals();
        update(log, filePath);
        return true;
    }
    read_ = read;
    if (freshIntegers.empty() && freshOthers.empty()) return false;
    merge(std::move(freshIntegers));
    // Later entries replace earlier ones of the same row.
    for (auto& [key, approval] : freshOthers) others_[key] = approval;
    return true;
}

void LoggedApprovals::merge(IntegerApprovals fresh) {
    const auto byId = [](const IntegerApproval& a, const IntegerApproval& b) { return a.id < b.id; };
    // A bulk approval reads its rows in id order already. Sorted stably, an
    // id's entries stay in the order read, the latest last.
    if (!std::is_sorted(fresh.begin(), fresh.end(), byId)) std::stable_sort(fresh.begin(), fresh.end(), byId);
    IntegerApprovals latest;
    latest.reserve(fresh.size());
    for (const IntegerApproval& entry : fresh) {
        if (!latest.empty() && latest.back().id == entry.id)
            latest.back() = entry;
        else
            latest.push_back(entry);
    }
    if (integers_.empty()) {
        integers_ = std::move(latest);
        return;
    }
    IntegerApprovals merged;
    merged.reserve(integers_.size() + latest.size());
    auto known = integers_.begin();
    for (const IntegerApproval& entry : latest) {
        while (known != integers_.end() && known->id < entry.id) merged.push_back(*known++);
        if (known != integers_.end() && known->id == entry.id) ++known;
        merged.push_back(entry);
    }
    merged.insert(merged.end(), known, integers_.end());
    integers_ = std::move(merged);
}

const LoggedApprovals::Approval* LoggedApprovals::of(decisions::IdClass idClass, std::string_view bytes) const {
    if (idClass == decisions::IdClass::Integer)
        if (const std::optional<std::int64_t> id = integerOf(bytes)) return IntegerLookup(*this).find(*id);
    const auto found = others_.find(keyOf(idClass, bytes));
    return found != others_.end() ? &found->second : nullptr;
}

const LoggedApprovals::Approval* LoggedApprovals::IntegerLookup::find(std::int64_t id) {
    const IntegerApprovals& integers = approvals_.integers_;
    const auto byId = [](const IntegerApproval& approval, std::int64_t wanted) { return approval.id < wanted; };
    const auto last = integers.begin() + static_cast<std::ptrdiff_t>(next_);
    auto found = integers.begin();
    if (next_ == 0 || std::prev(last)->id < id) {
        // Every id before the last one found is smaller: look on from there.
        const auto near = last + static_cast<std::ptrdiff_t>(std::min(kLookAhead, integers.size() - next_));
        found = std::find_if(last, near, [id](const IntegerApproval& approval) { return approval.id >= id; });
        if (found == near) found = std::lower_bound(near, integers.end(), id, byId);
    } else {
        found = std::lower_bound(integers.begin(), last, id, byId);
    }
    next_ = static_cast<std::size_t>(found - integers.begin());
    return found != integers.end() && found->id == id ? &found->approval : nullptr;
}

}  // namespace velmarin
