#include <array>
#include <string>
#include <string_view>

#include "decisions/export.hpp"
#include "export_fields.hpp"
#include "selection.hpp"

namespace velmarin::decisions {
namespace {

// The preview's columns come last, after those of the logs without one.
constexpr std::size_t kColumnCount = 22;
using Record = std::array<std::string_view, kColumnCount>;
constexpr Record kHeader{"seq",
                         "time_utc",
                         "time_ms",
                         "user",
                         "host",
                         "action",
                         "batch_id",
                         "outcome",
                         "file_path",
                         "row_id_class",
                         "row_id",
                         "query",
                         "query_sha256",
                         "reason",
                         "app_version",
                         "prev_hash",
                         "entry_hash",
                         "effect_target",
                         "effect_target_data_version",
                         "effect_target_modified_utc",
                         "effect_target_modified_ns",
                         "effect"};

// Spreadsheets read a CSV file that begins with it as UTF-8, and one without
// it in the machine's own code page.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The first characters that make a spreadsheet read a cell as a formula.
bool startsAsFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// One field, quoted when it holds a comma, a quote or a line break (RFC
// 4180), with quotes doubled inside.
void appendField(std::string& line, std::string_view text) {
    std::string_view prefix = startsAsFormula(text) ? "'" : "";
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(prefix).append(text);
        return;
    }
    line += '"';
    line.append(prefix);
    for (char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

void appendRecord(std::string& line, const Record& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i != 0) line += ',';
        appendField(line, fields[i]);
    }
    line += "\r\n";
}

}  // namespace

std::int64_t exportCsv(DecisionLog& log, const EntryFilter& filter, std::ostream& out) {
    std::string line(kUtf8ByteOrderMark);
    appendRecord(line, kHeader);
    out << line;
    std::int64_t written = 0;
    std::string latest = forEachSelected(log, filter, [&](const EntryRow& row, std::string_view outcome) {
        const std::string seq = std::to_string(row.seq);
        const std::string timeMs = std::to_string(row.timeMs);
        const std::string time = utcTimeText(row.timeMs);
        const std::string rowId = rowIdText(row.idClass.view(), row.idBytes.view());
        const ShownEffect* effect = row.effect ? &*row.effect : nullptr;
        const std::string dataVersion = effect ? std::to_string(effect->targetDataVersion) : "";
        const std::string modified = effect ? utcTimeText(effect->targetModifiedNs / 1'000'000) : "";
        const std::string modifiedNs = effect ? std::to_string(effect->targetModifiedNs) : "";
        line.clear();
        appendRecord(line, {seq,
                            time,
                            timeMs,
                            row.user.view(),
                            row.host.view(),
                            row.action.view(),
                            row.batchId.view(),
                            outcome,
                            row.filePath.view(),
                            row.idClass.view(),
                            rowId,
                            row.query.view(),
                            row.querySha256.view(),
                            row.reason.view(),
                            row.appVersion.view(),
                            row.prevHash.view(),
                            row.entryHash.view(),
                            effect ? std::string_view(effect->targetPath) : "",
                            dataVersion,
                            modified,
                            modifiedNs,
                            effect ? std::string_view(effect->facts) : ""});
        out << line;
        checkWritten(out);
        ++written;
    });
    line.clear();
    Record head{};
    head[5] = "chain-head";
    head[16] = latest;
    appendRecord(line, head);
    out << line;
    out.flush();
    checkWritten(out);
    return written;
}

std::int64_t exportCsv(DecisionLog& log, const EntryFilter& filter, const std::string& path) {
    return exportToFile(path, [&](std::ostream& out) { return exportCsv(log, filter, out); });
}

}  // namespace velmarin::decisions
