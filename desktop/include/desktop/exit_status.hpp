#pragma once
// How the process ends, decided in one place for the entry (main): with the
// status its program returns; for a start that failed, with the report and
// status the StartFailure carries; for any other failure that reached the
// top, with one log line and kUnhandledFailureStatus, never by
// std::terminate.

#include <functional>

namespace velmarin {

inline constexpr int kUnhandledFailureStatus = 1;

// Runs `program` and answers the status the process exits with.
int exitStatusOf(const std::function<int()>& program);

}  // namespace velmarin
