#include "verdict.hpp"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "soak_file.hpp"

namespace velmarin::soak {
namespace {

// The state a decision leaves its rows in when saved: approved, or gone.
bool rowShowsDecision(const std::unordered_map<std::string, std::int64_t>& rows, Decision kind, const std::string& id) {
    auto row = rows.find(id);
    if (kind == Decision::Reject) return row == rows.end();
    return row != rows.end() && row->second == 1;
}

bool rowStillPending(const std::unordered_map<std::string, std::int64_t>& rows, const std::string& id) {
    auto row = rows.find(id);
    return row != rows.end() && row->second == 0;
}

// Every row the file must hold at the end unless a decision removed it, with
// the approved value it started with.
std::unordered_map<std::string, std::int64_t> rowsWritten(const WriterResult& writer) {
    std::unordered_map<std::string, std::int64_t> written;
    written.emplace(kPendingSentinel, 0);
    written.emplace(kApprovedSentinel, 1);
    for (int i = 0; i < kSeedPending; ++i) written.emplace("s" + std::to_string(i), 0);
    for (int i = 0; i < kSeedApproved; ++i) written.emplace("a" + std::to_string(i), 1);
    for (std::int64_t i = 0; i < writer.committed; ++i) written.emplace("w" + std::to_string(i), 0);
    return written;
}

}  // namespace

Figures judge(const Ledger& ledger, const WriterResult& writer,
              const std::unordered_map<std::string, std::int64_t>& rows, std::string integrity) {
    Figures figures;
    figures.pendingListings = ledger.pendingListings();
    figures.approvedListings = ledger.approvedListings();
    figures.writer = writer;
    figures.rowsAtEnd = static_cast<std::int64_t>(rows.size());
    figures.integrity = std::move(integrity);

    // Each id is decided at most once, so its final state follows from the
    // one decision on it.
    std::unordered_set<std::string> rejected;  // rows a reject may have removed
    std::unordered_set<std::string> decided;   // rows a decision may have changed
    std::vector<std::chrono::milliseconds> waits;
    for (const DecisionRecord& record : ledger.decisions()) {
        ++figures.decisions;
        waits.push_back(record.took);
        bool allShown = true;
        bool anyChanged = false;
        for (const std::string& id : record.ids) {
            allShown = allShown && rowShowsDecision(rows, record.kind, id);
            anyChanged = anyChanged || !rowStillPending(rows, id);
            decided.insert(id);
            if (record.kind == Decision::Reject) rejected.insert(id);
        }
        if (record.claimedSaved) {
            (allShown ? figures.saved : figures.claimedNotSaved) += 1;
            if (allShown && record.kind == Decision::ApproveListed)
                figures.rowsApprovedAsListed += static_cast<std::int64_t>(record.ids.size());
        } else {
            ++figures.failed;
            if (anyChanged) ++figures.failedButChanged;
        }
    }

    if (!waits.empty()) {
        std::sort(waits.begin(), waits.end());
        figures.medianDecision = waits[waits.size() / 2];
        figures.slowestDecision = waits.back();
    }

    std::unordered_map<std::string, std::int64_t> written = rowsWritten(writer);
    for (const auto& [id, approved] : written) {
        auto row = rows.find(id);
        if (row == rows.end()) {
            if (!rejected.contains(id)) ++figures.rowsLost;
        } else if (row->second != approved && !decided.contains(id)) {
            ++figures.rowsChangedUnasked;
        }
    }
    for (const auto& [id, approved] : rows)
        if (!written.contains(id)) ++figures.rowsChangedUnasked;
    return figures;
}

}  // namespace velmarin::soak
