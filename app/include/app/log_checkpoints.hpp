#pragma once
// The decision log's checkpoints as the program writes and finds them: one
// beside every export, and one when the program closes, kept with the
// exports' in the user's state folder (the last kKept of them), each signed
// with the reviewer's SSH key when there is one (decisions/checkpoint.hpp).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decisions/checkpoint.hpp"
#include "decisions/ssh_signature.hpp"

namespace velmarin {

namespace decisions {
class DecisionLog;
}

class LogCheckpoints {
public:
    static constexpr std::size_t kKept = 100;

    // No folder: nothing is kept, nothing found.
    LogCheckpoints() = default;
    // Kept in folder, made when the first is written; signed by the key
    // found under home (decisions::signingSetupOf).
    LogCheckpoints(std::filesystem::path folder, std::string home);

    // The log's checkpoint written to file, whole or not at all, and kept in
    // the folder as well. Answers whether it was signed. Throws
    // std::runtime_error when file cannot be written, decisions::LogError
    // when the log cannot be read.
    bool writeTo(decisions::DecisionLog& log, const std::string& file);
    // The log's checkpoint kept in the folder, unless the newest kept one
    // already says the same. A failure is logged.
    void keep(decisions::DecisionLog& log);

    // The kept checkpoints' files, newest first.
    std::vector<std::filesystem::path> kept() const;

    // Which key signs, and whose signatures count: looked up afresh, as the
    // reviewer may make a key or change git's settings while the program
    // runs.
    decisions::SigningSetup signingSetup() const;

private:
    // The file text of checkpoint, signed if it can be.
    std::string fileTextOf(const decisions::Checkpoint& checkpoint, bool& isSigned) const;
    void keepText(const decisions::Checkpoint& checkpoint, const std::string& text);
    std::optional<decisions::Checkpoint> newestKept() const;

    std::filesystem::path folder_;  // empty: nothing is kept
    std::string home_;
};

// The file a checkpoint is read from; nullopt when it cannot be read or is
// not a checkpoint's (a file larger than any checkpoint is not read).
std::optional<decisions::CheckpointFile> readCheckpointFile(const std::filesystem::path& file);

}  // namespace velmarin
