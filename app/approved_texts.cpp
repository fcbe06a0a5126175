#include "app/approved_texts.hpp"

#include <charconv>

#include "app/content_tag.hpp"

namespace velmarin {
namespace {

std::string keyOf(decisions::IdClass idClass, std::string_view bytes) {
    std::string key(decisions::idClassWord(idClass));
    key.push_back(' ');
    key.append(bytes);
    return key;
}

}  // namespace

bool ApprovedTexts::update(decisions::DecisionLog& log, const std::string& filePath) {
    bool abandoned = false;
    ApprovedTexts fresh;
    const decisions::ApprovalsRead read = decisions::readApprovalsSince(
        log, filePath, read_, abandoned, [&](const decisions::ApprovalEntry& entry) { fresh.add(entry); });
    if (abandoned && (read_.lastSeq != 0 || read_.lastOutcome != 0)) {
        // An entry taken before may be an abandoned decision's: start over,
        // once, from the first entry.
        *this = ApprovedTexts();
        update(log, filePath);
        return true;
    }
    read_ = read;
    if (fresh.empty()) return false;
    // Later entries replace earlier ones of the same row.
    if (empty()) {
        integers_ = std::move(fresh.integers_);
        others_ = std::move(fresh.others_);
        return true;
    }
    for (auto& [id, approval] : fresh.integers_) integers_[id] = approval;
    for (auto& [key, approval] : fresh.others_) others_[key] = approval;
    return true;
}

void ApprovedTexts::add(const decisions::ApprovalEntry& entry) {
    const Approval approval{entry.seq, contentHash(entry.query)};
    if (entry.idClass == decisions::IdClass::Integer) {
        std::int64_t id = 0;
        const auto [end, error] =
            std::from_chars(entry.idBytes.data(), entry.idBytes.data() + entry.idBytes.size(), id);
        if (error == std::errc{} && end == entry.idBytes.data() + entry.idBytes.size()) {
            integers_[id] = approval;
            return;
        }
    }
    others_[keyOf(entry.idClass, entry.idBytes)] = approval;
}

const ApprovedTexts::Approval* ApprovedTexts::ofInteger(std::int64_t id) const {
    const auto found = integers_.find(id);
    return found != integers_.end() ? &found->second : nullptr;
}

const ApprovedTexts::Approval* ApprovedTexts::of(decisions::IdClass idClass, std::string_view bytes) const {
    if (idClass == decisions::IdClass::Integer) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), id);
        if (error == std::errc{} && end == bytes.data() + bytes.size()) return ofInteger(id);
    }
    const auto found = others_.find(keyOf(idClass, bytes));
    return found != others_.end() ? &found->second : nullptr;
}

}  // namespace velmarin
