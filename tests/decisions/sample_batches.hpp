#pragma once
// Batches of decided rows for the log tests.

#include <string>
#include <vector>

#include "decisions/entry.hpp"

namespace velmarin::testing {

inline decisions::BatchHeader headerOf(decisions::Action action, std::string reason = {},
                                       std::string filePath = "/srv/queue/approvals.db") {
    return {action, {"deniz", "review-host"}, std::move(filePath), std::move(reason), "1.0.0"};
}

// A preview shown with a decision, as App would have it logged.
inline decisions::ShownEffect sampleEffect(std::string facts = R"({"totals":[{"table":"orders","deleted":4}]})") {
    return {"/srv/data/orders.db", 7, 1767225600123456789, std::move(facts)};
}

inline decisions::DecidedRow integerRow(std::int64_t id, std::string query) {
    return {{decisions::IdClass::Integer, std::to_string(id)}, std::move(query)};
}

// Rows with ids first, first + 1, ... and queries naming their id.
inline std::vector<decisions::DecidedRow> numberedRows(std::int64_t first, std::int64_t count) {
    std::vector<decisions::DecidedRow> rows;
    for (std::int64_t id = first; id < first + count; ++id)
        rows.push_back(integerRow(id, "DELETE FROM orders WHERE id = " + std::to_string(id)));
    return rows;
}

}  // namespace velmarin::testing
