#pragma once
// A checkpoint held against the log: whether the log still holds the entry
// the checkpoint counted up to, with the hash it had then.

#include <cstdint>

#include "decisions/checkpoint.hpp"
#include "decisions/ssh_signature.hpp"

namespace velmarin::decisions {

class DecisionLog;

enum class CheckpointVerdict {
    // The log holds at least the checkpoint's entries, the last of them
    // with the checkpoint's hash.
    Holds,
    // The checkpoint names another log (another application id or log id).
    OtherLog,
    // The signature is not one of the checkpoint's text by a key that
    // counts.
    BadSignature,
    // The log holds fewer entries than the checkpoint counted.
    Shortened,
    // The checkpoint's last entry has another hash now.
    Rewritten,
};

struct CheckpointCheck {
    CheckpointVerdict verdict = CheckpointVerdict::Holds;
    // The number of entries the log holds.
    std::int64_t logEntries = 0;
    // Whether the checkpoint was signed, and whether its signature could be
    // checked (ssh-keygen may be missing); an unchecked signature does not
    // fail the checkpoint.
    bool signedFile = false;
    bool signatureChecked = false;
};

// Checks file against the log, its signature first, by setup. Throws
// LogError when the log cannot be read.
CheckpointCheck checkAgainst(DecisionLog& log, const CheckpointFile& file, const SigningSetup& setup);

}  // namespace velmarin::decisions
