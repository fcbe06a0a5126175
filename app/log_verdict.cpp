#include "app/log_verdict.hpp"

#include <algorithm>

#include "app/interface_texts.hpp"
#include "decisions/checkpoint_check.hpp"
#include "decisions/verification.hpp"
#include "log/log.hpp"

namespace velmarin {
namespace {

// The verdict of a checkpoint that does not hold.
std::string failedCheckpointText(const decisions::CheckpointCheck& check, const decisions::Checkpoint& checkpoint) {
    switch (check.verdict) {
        case decisions::CheckpointVerdict::Holds:
            break;
        case decisions::CheckpointVerdict::OtherLog:
            return texts::checkpointOfAnotherLog(checkpoint.timeMs);
        case decisions::CheckpointVerdict::BadSignature:
            return texts::checkpointSignatureBad(checkpoint.timeMs);
        case decisions::CheckpointVerdict::Shortened:
            return texts::logShortened(checkpoint.entryCount, check.logEntries, checkpoint.timeMs);
        case decisions::CheckpointVerdict::Rewritten:
            return texts::logRewritten(checkpoint.entryCount, checkpoint.timeMs);
    }
    return {};
}

}  // namespace

LogVerdict verdictOf(decisions::DecisionLog& log, std::span<const decisions::CheckpointFile> checkpoints,
                     const decisions::SigningSetup& setup) {
    LogVerdict verdict;
    const decisions::Verification verification = decisions::verify(log);
    if (verification.fault == decisions::Fault::Damaged) {
        log::print("VerifyDecisionLog: the file is damaged: " + verification.damage);
        verdict.message = texts::decisionLogDamaged(verification.damage);
        return verdict;
    }
    if (!verification.whole()) {
        log::print("VerifyDecisionLog: entry " + std::to_string(verification.firstBadSeq) +
                   " is bad: " + std::string(decisions::faultWord(verification.fault)));
        verdict.badSeq = verification.firstBadSeq;
        verdict.message = texts::decisionLogBroken(verification.firstBadSeq, verification.fault);
        return verdict;
    }
    std::int64_t newestTimeMs = 0;
    for (const decisions::CheckpointFile& file : checkpoints) {
        const decisions::CheckpointCheck check = decisions::checkAgainst(log, file, setup);
        if (check.verdict != decisions::CheckpointVerdict::Holds) {
            log::print("VerifyDecisionLog: the checkpoint of " + std::to_string(file.checkpoint.entryCount) +
                       " entries does not hold");
            verdict.message = failedCheckpointText(check, file.checkpoint);
            return verdict;
        }
        if (check.signedFile && !check.signatureChecked)
            log::print("VerifyDecisionLog: a checkpoint's signature was not checked: ssh-keygen is not installed");
        newestTimeMs = std::max(newestTimeMs, file.checkpoint.timeMs);
    }
    verdict.intact = true;
    verdict.count = verification.count;
    verdict.checkpoints = checkpoints.size();
    verdict.message =
        texts::decisionLogIntact(verification.count, verification.unknownCount, checkpoints.size(), newestTimeMs);
    return verdict;
}

}  // namespace velmarin
