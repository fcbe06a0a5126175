// App's reading of the decision log: the history listing a range of entries
// at a time, its export to a file the user picks, and the log's
// verification.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/history_filter.hpp"
#include "app/history_rows.hpp"
#include "app/interface_texts.hpp"
#include "app/worded_failures.hpp"
#include "decisions/history.hpp"
#include "decisions/verification.hpp"
#include "log/log.hpp"
#include "shell/whole_file.hpp"
#include "sqlite/conversions.hpp"

namespace velmarin {
namespace {

json::JsonText jsonText(const nlohmann::json& value) {
    return {std::make_shared<const std::string>(value.dump()), {}};
}

// The log's entry filter for filterJson, the file named by onlyThisFile
// being connectedPath; nothing when it selects no entry at all (only this
// file, and none connected). Malformed filter text fails the operation.
std::optional<decisions::EntryFilter> entryFilterOf(const std::string& operation, const std::string& filterJson,
                                                    const std::optional<std::string>& connectedPath) {
    HistoryFilter filter;
    try {
        filter = historyFilterOf(filterJson);
    } catch (const std::invalid_argument& error) {
        failOperation(operation + " Error: ", error.what());
    }
    if (!filter.onlyThisFile) return filter.entries;
    if (!connectedPath) return std::nullopt;
    filter.entries.filePath = connectedPath;
    return filter.entries;
}

// Runs read on the log; a failure to read it fails the operation.
template <typename Read>
auto readLog(DecisionJournal& journal, const std::string& operation, Read&& read) {
    try {
        return withWordedFailures([&] { return journal.use(std::forward<Read>(read)); });
    } catch (const decisions::LogError& error) {
        failOperation(operation + " Error: ", error.what());
    }
}

}  // namespace

json::JsonText App::DecisionHistory(const std::string& filterJson) {
    const std::optional<decisions::EntryFilter> filter =
        entryFilterOf("DecisionHistory", filterJson, store_.connectedPath());
    KeptHistories::Seqs seqs;
    if (filter)
        seqs = readLog(journal_, "DecisionHistory",
                       [&](decisions::DecisionLog& log) { return decisions::selectedSeqs(log, *filter); });
    const std::size_t count = seqs.size();
    return jsonText({{"tag", histories_.keep(std::move(seqs))}, {"count", count}});
}

json::JsonText App::DecisionHistoryRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    const std::shared_ptr<const KeptHistories::Seqs> seqs = histories_.find(tag);
    if (!seqs)
        failOperation("DecisionHistoryRows Error: ",
                      "the history " + sqlite::quoteValue(tag) + " is no longer kept; list again");
    if (first < 0 || count < 0)
        failOperation("DecisionHistoryRows Error: ",
                      "a range of entries starts at 0 or later and holds 0 entries or more, not " +
                          std::to_string(count) + " from " + std::to_string(first));
    const auto begin = std::min(static_cast<std::size_t>(first), seqs->size());
    const auto end = begin + std::min(static_cast<std::size_t>(count), seqs->size() - begin);
    const std::span<const std::int64_t> range(seqs->data() + begin, end - begin);
    const std::vector<decisions::StoredEntry> entries = readLog(
        journal_, "DecisionHistoryRows", [&](decisions::DecisionLog& log) { return decisions::entriesOf(log, range); });
    return {std::make_shared<const std::string>(historyRowsJson(entries)), {}};
}

json::JsonText App::ExportDecisions(const std::string& filterJson, const std::string& format) {
    const bool csv = format == "csv";
    if (!csv && format != "jsonl")
        failOperation("ExportDecisions Error: ",
                      "no export format " + sqlite::quoteValue(format) + "; the formats are csv and jsonl");
    const std::optional<decisions::EntryFilter> filter =
        entryFilterOf("ExportDecisions", filterJson, store_.connectedPath());
    shell::Context* context = context_.load();
    if (context == nullptr) return jsonText({{"cancelled", true}});

    shell::SaveFileDialogOptions options;
    options.title = texts::kExportDecisionsTitle;
    options.defaultFilename = std::string(texts::kExportFileStem) + (csv ? ".csv" : ".jsonl");
    options.filters = {csv ? shell::FileFilter{std::string(texts::kCsvFilesFilter), "*.csv"}
                           : shell::FileFilter{std::string(texts::kJsonLinesFilesFilter), "*.jsonl"}};
    std::optional<std::string> path;
    try {
        // Not under the log's lock: the user may take a while.
        path = context->saveFileDialog(options);
    } catch (const shell::DialogFailure& failure) {
        log::print("ExportDecisions Error: the save dialog failed: " + std::string(failure.what()));
        throw OperationFailed(std::string(texts::kExportPlaceUnusable));
    }
    if (!path) return jsonText({{"cancelled", true}});

    // A filter that selects nothing (only this file, and none connected)
    // still writes a file: the header and the chain's latest hash. No
    // entry has an empty path.
    const decisions::EntryFilter selected = filter.value_or(decisions::EntryFilter{.filePath = std::string{}});
    std::int64_t written = 0;
    try {
        journal_.use([&](decisions::DecisionLog& log) {
            // A file the user saves to hand on: readable as any new file is.
            shell::replaceFileWith(*path, shell::FileAccess::Usual, [&](const std::string& newFile) {
                written = csv ? decisions::exportCsv(log, selected, newFile)
                              : decisions::exportJsonLines(log, selected, newFile);
            });
        });
    } catch (const DecisionLogUnavailable& failure) {
        throw OperationFailed(texts::decisionLogUnavailable(failure.what()));
    } catch (const std::runtime_error& error) {
        log::print("ExportDecisions Error: " + std::string(error.what()));
        throw OperationFailed(texts::decisionsNotExported(error.what()));
    }
    log::print("Exported " + std::to_string(written) + " decisions to " + *path);
    return jsonText({{"written", written}, {"path", *path}});
}

json::JsonText App::VerifyDecisionLog() {
    const decisions::Verification verification =
        readLog(journal_, "VerifyDecisionLog", [](decisions::DecisionLog& log) { return decisions::verify(log); });
    if (verification.whole())
        return jsonText({{"intact", true},
                         {"count", verification.count},
                         {"message", texts::decisionLogIntact(verification.count)}});
    log::print("VerifyDecisionLog: entry " + std::to_string(verification.firstBadSeq) +
               " is bad: " + std::string(decisions::faultWord(verification.fault)));
    return jsonText({{"intact", false},
                     {"seq", verification.firstBadSeq},
                     {"message", texts::decisionLogBroken(verification.firstBadSeq, verification.fault)}});
}

}  // namespace velmarin
