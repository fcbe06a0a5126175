#include "decisions/log_error.hpp"

namespace velmarin::decisions {

std::string_view logFailureWord(LogFailure failure) {
    switch (failure) {
        case LogFailure::CannotOpen:
            return "cannot-open";
        case LogFailure::NotADatabase:
            return "not-a-database";
        case LogFailure::Damaged:
            return "damaged";
        case LogFailure::ReadOnly:
            return "read-only";
        case LogFailure::DiskFull:
            return "disk-full";
        case LogFailure::NotADecisionLog:
            return "not-a-decision-log";
        case LogFailure::NewerVersion:
            return "newer-version";
        case LogFailure::Other:
            return "other";
    }
    return "other";
}

LogError::LogError(LogFailure failure, const std::string& detail) : std::runtime_error(detail), failure_(failure) {}

}  // namespace velmarin::decisions
