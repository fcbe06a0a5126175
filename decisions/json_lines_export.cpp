#include <optional>
#include <string>
#include <string_view>

#include "decisions/export.hpp"
#include "export_fields.hpp"
#include "json/json_string.hpp"
#include "selection.hpp"

namespace velmarin::decisions {
namespace {

// Appends "name":"text" after a comma, or after the opening brace for the
// first member.
void appendMember(std::string& line, std::string_view name, std::string_view text) {
    line += line.empty() ? '{' : ',';
    json::appendJsonString(line, name);
    line += ':';
    json::appendJsonString(line, text);
}

void appendMember(std::string& line, std::string_view name, std::int64_t number) {
    line += line.empty() ? '{' : ',';
    json::appendJsonString(line, name);
    line += ':';
    line += std::to_string(number);
}

// The preview the entry's batch was decided with, its members null for none.
// The facts are the program's own JSON text, written as a string: an export
// stays well formed whatever the log holds.
void appendEffect(std::string& line, const std::optional<ShownEffect>& effect) {
    if (!effect) {
        line +=
            ",\"effect_target\":null,\"effect_target_data_version\":null,\"effect_target_modified_utc\":null,"
            "\"effect_target_modified_ns\":null,\"effect\":null";
        return;
    }
    appendMember(line, "effect_target", effect->targetPath);
    appendMember(line, "effect_target_data_version", effect->targetDataVersion);
    appendMember(line, "effect_target_modified_utc", utcTimeText(effect->targetModifiedNs / 1'000'000));
    appendMember(line, "effect_target_modified_ns", effect->targetModifiedNs);
    appendMember(line, "effect", effect->facts);
}

}  // namespace

std::int64_t exportJsonLines(DecisionLog& log, const EntryFilter& filter, std::ostream& out) {
    std::string line;
    std::int64_t written = 0;
    std::string latest = forEachSelected(log, filter, [&](const EntryRow& row, std::string_view outcome) {
        line.clear();
        appendMember(line, "seq", row.seq);
        appendMember(line, "time_utc", utcTimeText(row.timeMs));
        appendMember(line, "time_ms", row.timeMs);
        appendMember(line, "user", row.user.view());
        appendMember(line, "host", row.host.view());
        appendMember(line, "action", row.action.view());
        appendMember(line, "batch_id", row.batchId.view());
        if (outcome.empty()) {
            line += ",\"outcome\":null";
        } else {
            appendMember(line, "outcome", outcome);
        }
        appendMember(line, "file_path", row.filePath.view());
        appendMember(line, "row_id_class", row.idClass.view());
        appendMember(line, "row_id", rowIdText(row.idClass.view(), row.idBytes.view()));
        appendMember(line, "query", row.query.view());
        appendMember(line, "query_sha256", row.querySha256.view());
        appendMember(line, "reason", row.reason.view());
        appendMember(line, "app_version", row.appVersion.view());
        appendMember(line, "prev_hash", row.prevHash.view());
        appendMember(line, "entry_hash", row.entryHash.view());
        appendEffect(line, row.effect);
        line += "}\n";
        out << line;
        checkWritten(out);
        ++written;
    });
    line.clear();
    appendMember(line, "chain_head", latest);
    line += "}\n";
    out << line;
    out.flush();
    checkWritten(out);
    return written;
}

std::int64_t exportJsonLines(DecisionLog& log, const EntryFilter& filter, const std::string& path) {
    return exportToFile(path, [&](std::ostream& out) { return exportJsonLines(log, filter, out); });
}

}  // namespace velmarin::decisions
