#pragma once
// The review library's typed failures put in the user's words: the library
// throws them with the raw reason, and App's operations let them reach the
// page only as an OperationFailed with the user's text.

#include <utility>

#include "app/interface_texts.hpp"
#include "review/rows/operation_failed.hpp"

namespace velmarin {

// Runs call and answers what it answers; a decision log that cannot be
// opened, or a decision that could not be logged, fails with the user's
// text of why ("Karar günlüğü açılamadı: ...").
template <typename Call>
decltype(auto) withWordedFailures(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (const DecisionLogUnavailable& failure) {
        throw OperationFailed(texts::decisionLogUnavailable(failure.what()));
    } catch (const DecisionNotLogged& failure) {
        throw OperationFailed(texts::decisionNotLogged(failure.what()));
    }
}

}  // namespace velmarin
