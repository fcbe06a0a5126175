#include "app/history_rows.hpp"

#include <string_view>

#include "app/effect_texts.hpp"
#include "json/json_string.hpp"
#include "review/rows/listed_id.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

// What follows the last "/" of path: a log entry's path is a full one.
std::string_view fileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void appendMember(json::JsonBuffer& out, std::string_view name, std::string_view text) {
    out.appendRaw(',');
    out.appendString(name);
    out.appendRaw(':');
    out.appendString(text);
}

// The preview the decision was made with, worded again from its facts.
void appendEffect(json::JsonBuffer& out, const decisions::ShownEffect& effect) {
    out.appendRaw(R"(,"effect":{"lines":[)");
    bool first = true;
    for (const std::string& line : texts::shownEffectLines(effect.facts)) {
        if (!first) out.appendRaw(',');
        out.appendString(line);
        first = false;
    }
    out.appendRaw("]");
    appendMember(out, "target", effect.targetPath);
    appendMember(out, "targetName", fileNameOf(effect.targetPath));
    out.appendRaw(R"(,"targetModifiedMs":)");
    out.appendInteger(effect.targetModifiedNs / 1'000'000);
    out.appendRaw(R"(,"dataVersion":)");
    out.appendInteger(effect.targetDataVersion);
    out.appendRaw("}");
}

void appendRow(json::JsonBuffer& out, const decisions::StoredEntry& entry, sqltext::Analyser& analyser) {
    out.appendRaw(R"({"seq":)");
    out.appendInteger(entry.seq);
    out.appendRaw(R"(,"timeMs":)");
    out.appendInteger(entry.timeMs);
    appendMember(out, "user", entry.reviewer.user);
    appendMember(out, "host", entry.reviewer.host);
    appendMember(out, "action", decisions::actionWord(entry.action));
    appendMember(out, "batchId", entry.batchId);
    appendMember(out, "filePath", entry.filePath);
    appendMember(out, "fileName", fileNameOf(entry.filePath));
    if (entry.rowId.idClass == decisions::IdClass::Blob) {
        appendMember(out, "id", hexOfBytes(entry.rowId.bytes));
        appendMember(out, "idClass", decisions::idClassWord(entry.rowId.idClass));
    } else {
        appendMember(out, "id", entry.rowId.bytes);
    }
    appendMember(out, "query", entry.query);
    appendMember(out, "reason", entry.reason);
    appendMember(out, "hash", entry.entryHash);
    if (!entry.outcome.empty()) appendMember(out, "outcome", entry.outcome);
    if (entry.effect) appendEffect(out, *entry.effect);
    const sqltext::Analysis analysis = analyser.analyse(entry.query);
    appendMember(out, "risk", sqltext::codeOf(analysis.level));
    out.appendRaw(R"(,"findings":[)");
    bool first = true;
    for (sqltext::Finding finding : analysis.findings) {
        if (!first) out.appendRaw(',');
        out.appendString(sqltext::codeOf(finding));
        first = false;
    }
    out.appendRaw("]}");
}

}  // namespace

std::string historyRowsJson(std::span<const decisions::StoredEntry> entries) {
    json::JsonBuffer out("[");
    sqltext::Analyser analyser;
    for (const decisions::StoredEntry& entry : entries) {
        if (out.size() > 1) out.appendRaw(',');
        appendRow(out, entry, analyser);
    }
    out.appendRaw(']');
    return std::move(out).take();
}

}  // namespace velmarin
