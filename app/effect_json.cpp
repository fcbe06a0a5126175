#include "app/effect_json.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/effect_texts.hpp"
#include "preview/finding.hpp"

namespace velmarin {
namespace {

using preview::SampleRow;

nlohmann::json valuesJson(const std::vector<preview::Value>& values) {
    nlohmann::json out = nlohmann::json::array();
    for (const preview::Value& value : values) {
        if (value.type == preview::Value::Type::Null)
            out.push_back(nullptr);
        else
            out.push_back(value.cut ? value.text + "…" : value.text);
    }
    return out;
}

const char* changeName(SampleRow::Change change) {
    switch (change) {
        case SampleRow::Change::Deleted:
            return "deleted";
        case SampleRow::Change::Updated:
            return "updated";
        case SampleRow::Change::Inserted:
            return "inserted";
    }
    return "";
}

nlohmann::json samplesJson(const preview::Effect& effect) {
    nlohmann::json tables = nlohmann::json::array();
    for (const preview::StatementEffect& statement : effect.statements)
        for (const preview::TableChanges& table : statement.tables) {
            if (table.samples.empty()) continue;
            nlohmann::json rows = nlohmann::json::array();
            for (const SampleRow& row : table.samples)
                rows.push_back({{"change", changeName(row.change)},
                                {"dependent", row.dependent},
                                {"before", valuesJson(row.before)},
                                {"after", valuesJson(row.after)},
                                {"changed", row.changedColumns}});
            tables.push_back({{"table", table.database == "main" ? table.table : table.database + "." + table.table},
                              {"columns", table.columns},
                              {"rows", std::move(rows)}});
        }
    return tables;
}

}  // namespace

std::string effectJson(const preview::Effect& effect, sqltext::Level textLevel, std::int64_t shown) {
    nlohmann::json findings = nlohmann::json::array();
    sqltext::Level level = textLevel;
    for (preview::Finding finding : preview::findingsOf(effect)) {
        findings.push_back(preview::codeOf(finding));
        level = std::max(level, preview::levelOf(finding));
    }
    const nlohmann::json out = {{"lines", texts::effectLines(effect)},
                                {"short", texts::effectInShort(effect)},
                                {"findings", std::move(findings)},
                                {"level", sqltext::codeOf(level)},
                                {"samples", samplesJson(effect)},
                                {"note", texts::kForeignKeysAssumed},
                                {"shown", shown}};
    // Values from the target may hold bytes that are not UTF-8: replaced, not refused.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velmarin
