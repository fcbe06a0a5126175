#pragma once
// A checkpoint of the decision log: a small text kept outside the log's
// file, saying which log it was, how many entries it held and the hash of
// the last of them, and when. A log shortened or rewritten since no longer
// agrees with it, though its chain may be whole again: the chain alone
// cannot show whole batches removed from its end, nor entries rewritten
// with hashes computed afresh.
//
// Its file is the checkpoint's text, then either the OpenSSH signature of
// that text ("ssh-keygen -Y sign", namespace kSignatureNamespace) or the
// line "unsigned":
//
//   velmarin decision log checkpoint
//   application-id: 1447841106
//   log-id: 0d5f5a0e-3c1e-4f7a-9d1b-6c0f2f8e4a11
//   entries: 320
//   entry-hash: <the hash of entry 320, 64 hex digits>
//   time: 2027-01-04T08:15:02.118Z
//   -----BEGIN SSH SIGNATURE-----
//   ...
//   -----END SSH SIGNATURE-----

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::decisions {

class DecisionLog;

inline constexpr std::string_view kSignatureNamespace = "velmarin-log";

struct Checkpoint {
    std::int64_t applicationId = 0;
    std::string logId;
    std::int64_t entryCount = 0;
    // The hash of entry entryCount, in hex (kGenesisHash for no entry).
    std::string entryHash;
    // UTC milliseconds since 1970-01-01.
    std::int64_t timeMs = 0;

    friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
};

// The log as it stands now, in one read. Throws LogError.
Checkpoint checkpointOf(DecisionLog& log);

// The checkpoint's text, which its signature covers.
std::string checkpointText(const Checkpoint& checkpoint);

// A checkpoint's file, read back.
struct CheckpointFile {
    Checkpoint checkpoint;
    // The text the signature covers, exactly as in the file.
    std::string signedText;
    // The armored signature, or nullopt when the file says "unsigned".
    std::optional<std::string> signature;
};

// The file text of a checkpoint: its text followed by signature, or by
// "unsigned" without one.
std::string checkpointFileText(const Checkpoint& checkpoint, const std::optional<std::string>& signature);

// The file read back, or nullopt when it is not a checkpoint's file as
// checkpointFileText writes it.
std::optional<CheckpointFile> parseCheckpointFile(std::string_view text);

}  // namespace velmarin::decisions
