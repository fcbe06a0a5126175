#include "app/log_checkpoints.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "decisions/decision_log.hpp"
#include "log/log.hpp"
#include "shell/whole_file.hpp"

namespace velmarin {
namespace {

constexpr const char* kExtension = ".checkpoint";
// A checkpoint's text with its signature is well under a kilobyte.
constexpr std::uintmax_t kLargestCheckpoint = 64 * 1024;

// A kept checkpoint's name: its time in milliseconds, as many digits for
// every time so that the names sort by it, and its count.
std::string keptName(const decisions::Checkpoint& checkpoint) {
    std::string time = std::to_string(checkpoint.timeMs);
    time.insert(0, time.size() < 15 ? 15 - time.size() : 0, '0');
    return time + "-" + std::to_string(checkpoint.entryCount) + kExtension;
}

// A checkpoint beside an export, to be handed on: readable as any new file
// is.
void writeText(const std::string& path, const std::string& text) {
    shell::replaceFileWith(path, shell::FileAccess::Usual, [&](const std::string& newFile) {
        std::ofstream out(newFile, std::ios::binary);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("cannot write " + newFile);
    });
}

}  // namespace

LogCheckpoints::LogCheckpoints(std::filesystem::path folder, std::string home)
    : folder_(std::move(folder)), home_(std::move(home)) {}

decisions::SigningSetup LogCheckpoints::signingSetup() const {
    return home_.empty() ? decisions::SigningSetup{} : decisions::signingSetupOf(home_);
}

std::string LogCheckpoints::fileTextOf(const decisions::Checkpoint& checkpoint, bool& isSigned) const {
    const decisions::SigningSetup setup = signingSetup();
    std::optional<std::string> signature;
    // Without a key the file says "unsigned"; a key that does not sign is
    // worth a log line.
    if (setup.key) {
        std::string failure;
        signature = decisions::signText(decisions::checkpointText(checkpoint), *setup.key, failure);
        if (!signature) log::print("Checkpoint: written unsigned: " + failure);
    }
    isSigned = signature.has_value();
    return decisions::checkpointFileText(checkpoint, signature);
}

bool LogCheckpoints::writeTo(decisions::DecisionLog& log, const std::string& file) {
    const decisions::Checkpoint checkpoint = decisions::checkpointOf(log);
    bool isSigned = false;
    const std::string text = fileTextOf(checkpoint, isSigned);
    writeText(file, text);
    keepText(checkpoint, text);
    return isSigned;
}

void LogCheckpoints::keep(decisions::DecisionLog& log) {
    if (folder_.empty()) return;
    try {
        const decisions::Checkpoint checkpoint = decisions::checkpointOf(log);
        if (const std::optional<decisions::Checkpoint> newest = newestKept()) {
            if (newest->logId == checkpoint.logId && newest->entryCount == checkpoint.entryCount &&
                newest->entryHash == checkpoint.entryHash)
                return;
        }
        bool isSigned = false;
        keepText(checkpoint, fileTextOf(checkpoint, isSigned));
    } catch (const std::exception& error) {
        log::print("Checkpoint Error: " + std::string(error.what()));
    }
}

void LogCheckpoints::keepText(const decisions::Checkpoint& checkpoint, const std::string& text) {
    if (folder_.empty()) return;
    try {
        shell::replaceFileWhole(folder_ / keptName(checkpoint), text);
        const std::vector<std::filesystem::path> files = kept();
        for (std::size_t i = kKept; i < files.size(); ++i) {
            std::error_code ignored;
            std::filesystem::remove(files[i], ignored);
        }
    } catch (const std::exception& error) {
        log::print("Checkpoint Error: not kept in " + folder_.string() + ": " + error.what());
    }
}

std::vector<std::filesystem::path> LogCheckpoints::kept() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (entry.path().extension() == kExtension && entry.is_regular_file(error)) files.push_back(entry.path());
    // The names begin with the time: newest first.
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::optional<decisions::Checkpoint> LogCheckpoints::newestKept() const {
    for (const std::filesystem::path& file : kept())
        if (std::optional<decisions::CheckpointFile> read = readCheckpointFile(file)) return read->checkpoint;
    return std::nullopt;
}

std::optional<decisions::CheckpointFile> readCheckpointFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kLargestCheckpoint) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decisions::parseCheckpointFile(text);
}

}  // namespace velmarin
