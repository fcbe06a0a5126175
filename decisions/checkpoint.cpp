#include "decisions/checkpoint.hpp"

#include <glib.h>

#include <charconv>
#include <vector>

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "export_fields.hpp"
#include "read_snapshot.hpp"
#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

constexpr std::string_view kTitle = "velmarin decision log checkpoint";
constexpr std::string_view kUnsigned = "unsigned\n";
constexpr std::string_view kSignatureStart = "-----BEGIN SSH SIGNATURE-----\n";
constexpr std::string_view kSignatureEnd = "-----END SSH SIGNATURE-----\n";

// The value of the line "<name>: <value>" at the front of rest, which it
// then leaves; nullopt when the front line is another.
std::optional<std::string_view> takeField(std::string_view& rest, std::string_view name) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = rest.substr(0, end);
    if (line.size() < name.size() + 2 || line.substr(0, name.size()) != name || line.substr(name.size(), 2) != ": ")
        return std::nullopt;
    rest.remove_prefix(end + 1);
    return line.substr(name.size() + 2);
}

std::optional<std::int64_t> integerOf(std::string_view digits) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || value < 0) return std::nullopt;
    return value;
}

std::optional<std::int64_t> timeOfText(std::string_view text) {
    const std::string owned(text);
    GDateTime* time = g_date_time_new_from_iso8601(owned.c_str(), nullptr);
    if (time == nullptr) return std::nullopt;
    const std::int64_t ms = g_date_time_to_unix(time) * 1000 + g_date_time_get_microsecond(time) / 1000;
    g_date_time_unref(time);
    return ms;
}

// The checkpoint's fields from its text, which must be exactly as
// checkpointText writes them.
std::optional<Checkpoint> checkpointOfText(std::string_view text) {
    std::string_view rest = text;
    if (rest.substr(0, kTitle.size() + 1) != std::string(kTitle) + "\n") return std::nullopt;
    rest.remove_prefix(kTitle.size() + 1);
    const auto applicationId = takeField(rest, "application-id");
    const auto logId = takeField(rest, "log-id");
    const auto entries = takeField(rest, "entries");
    const auto hash = takeField(rest, "entry-hash");
    const auto time = takeField(rest, "time");
    if (!applicationId || !logId || !entries || !hash || !time || !rest.empty()) return std::nullopt;
    Checkpoint checkpoint;
    const auto id = integerOf(*applicationId);
    const auto count = integerOf(*entries);
    const auto ms = timeOfText(*time);
    if (!id || !count || !ms || !digestOfHex(*hash)) return std::nullopt;
    checkpoint.applicationId = *id;
    checkpoint.logId = *logId;
    checkpoint.entryCount = *count;
    checkpoint.entryHash = *hash;
    checkpoint.timeMs = *ms;
    if (checkpointText(checkpoint) != text) return std::nullopt;
    return checkpoint;
}

}  // namespace

Checkpoint checkpointOf(DecisionLog& log) {
    sqlite::Connection& connection = log.connection();
    Checkpoint checkpoint;
    checkpoint.applicationId = kApplicationId;
    checkpoint.logId = log.logId();
    // Count and hash from one state of the log, whatever other processes
    // append meanwhile.
    asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        checkpoint.entryCount = log.entryCount();
        checkpoint.entryHash = log.latestHash();
    });
    checkpoint.timeMs = g_get_real_time() / 1000;
    return checkpoint;
}

std::string checkpointText(const Checkpoint& checkpoint) {
    std::string text(kTitle);
    text += "\napplication-id: " + std::to_string(checkpoint.applicationId);
    text += "\nlog-id: " + checkpoint.logId;
    text += "\nentries: " + std::to_string(checkpoint.entryCount);
    text += "\nentry-hash: " + checkpoint.entryHash;
    text += "\ntime: " + utcTimeText(checkpoint.timeMs) + "\n";
    return text;
}

std::string checkpointFileText(const Checkpoint& checkpoint, const std::optional<std::string>& signature) {
    return checkpointText(checkpoint) + (signature ? *signature : std::string(kUnsigned));
}

std::optional<CheckpointFile> parseCheckpointFile(std::string_view text) {
    CheckpointFile file;
    std::size_t bodyEnd = 0;
    if (text.size() > kUnsigned.size() && text.substr(text.size() - kUnsigned.size()) == kUnsigned &&
        text.find(kSignatureStart) == std::string_view::npos) {
        bodyEnd = text.size() - kUnsigned.size();
    } else {
        bodyEnd = text.find(kSignatureStart);
        if (bodyEnd == std::string_view::npos || text.size() < kSignatureEnd.size() ||
            text.substr(text.size() - kSignatureEnd.size()) != kSignatureEnd)
            return std::nullopt;
        file.signature = std::string(text.substr(bodyEnd));
    }
    file.signedText = std::string(text.substr(0, bodyEnd));
    std::optional<Checkpoint> checkpoint = checkpointOfText(file.signedText);
    if (!checkpoint) return std::nullopt;
    file.checkpoint = std::move(*checkpoint);
    return file;
}

}  // namespace velmarin::decisions
