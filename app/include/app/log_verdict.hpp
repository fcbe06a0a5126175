#pragma once
// The verification of the decision log as the reviewer is told it: the
// chain first, then each checkpoint held against the log.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "decisions/checkpoint.hpp"
#include "decisions/ssh_signature.hpp"

namespace velmarin {

namespace decisions {
class DecisionLog;
}

struct LogVerdict {
    bool intact = false;
    // The log's number of entries when intact.
    std::int64_t count = 0;
    // The first bad entry, when the chain names one.
    std::optional<std::int64_t> badSeq;
    // The checkpoints that hold, when intact.
    std::size_t checkpoints = 0;
    // The verdict in Turkish.
    std::string message;
};

// Verifies the chain of log and then holds each of checkpoints against it,
// in the order given (the newest first): the first that fails gives the
// verdict. Throws decisions::LogError when the log cannot be read.
LogVerdict verdictOf(decisions::DecisionLog& log, std::span<const decisions::CheckpointFile> checkpoints,
                     const decisions::SigningSetup& setup);

}  // namespace velmarin
