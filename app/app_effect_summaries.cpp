// App's part in what the page shows of previews outside the detail dialog:
// the pending table's short forms, made in the background, and the total of
// an approve-all.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/effect_facts.hpp"
#include "app/effect_texts.hpp"
#include "json/json_string.hpp"
#include "log/log.hpp"
#include "review/rows/content_tag.hpp"

namespace velmarin {
namespace {

json::JsonText jsonText(std::string text) {
    std::string tag = contentTag(text);
    return {std::make_shared<const std::string>(std::move(text)), std::move(tag)};
}

std::vector<std::string> textsOf(const std::string& textsJson) {
    const nlohmann::json parsed = nlohmann::json::parse(textsJson, nullptr, false);
    std::vector<std::string> texts;
    if (parsed.is_array())
        for (const nlohmann::json& text : parsed) {
            if (!text.is_string()) break;
            texts.push_back(text.get<std::string>());
        }
    if (!parsed.is_array() || texts.size() != parsed.size()) {
        log::print("ShortEffectsOf: the texts are not a JSON array of strings");
        throw OperationFailed("the texts are not a JSON array of strings");
    }
    return texts;
}

// The queries of the rows listed, in the listing's order: a row gone from
// the file since is left out.
std::vector<std::string> queriesOf(const json::JsonText& rowsJson) {
    std::vector<std::string> queries;
    for (const nlohmann::json& row : nlohmann::json::parse(*rowsJson.text))
        if (row.is_object() && row.contains("query")) queries.push_back(row["query"].get<std::string>());
    return queries;
}

std::string totalJson(bool made, const std::string& text, std::int64_t shown = 0) {
    nlohmann::json out = {{"made", made}, {"text", text}};
    if (shown != 0) out["shown"] = shown;
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void App::ShortEffectsOf(const std::string& textsJson) {
    shortEffects_.want(textsOf(textsJson));
}

void App::tellShortEffects(const std::string& target, const std::vector<ShortEffects::ShortForm>& made) {
    json::JsonBuffer out(R"({"target":)");
    out.appendString(target);
    out.appendRaw(R"(,"shorts":[)");
    bool first = true;
    for (const auto& [text, shortForm] : made) {
        out.appendRaw(first ? R"({"text":)" : R"(,{"text":)");
        out.appendString(text);
        out.appendRaw(R"(,"short":)");
        out.appendString(shortForm);
        out.appendRaw('}');
        first = false;
    }
    out.appendRaw("]}");
    tellPage("shortEffects", std::move(out).take());
}

json::JsonText App::ApprovalsTotal(const std::string& tag) {
    const std::shared_ptr<preview::TargetPreview> previewer = targetPreview();
    if (!previewer) return jsonText("null");
    const std::vector<std::string> queries = queriesOf(
        store_.listingRows(tag, 0, static_cast<std::int64_t>(kMostApprovalsTotalled) + 1, ListingNeed::EveryRow));
    if (queries.size() > kMostApprovalsTotalled)
        return jsonText(totalJson(false, texts::noApprovalsTotal(kMostApprovalsTotalled)));
    // A listing of no query still names the state it was totalled on.
    const ShortEffects::Priority reviewerWaits(shortEffects_);
    std::vector<preview::Effect> effects =
        queries.empty() ? std::vector<preview::Effect>{previewer->preview("")} : previewer->previewInOrder(queries);
    if (effects.front().unavailable) return jsonText(totalJson(false, texts::effectLines(effects.front()).front()));
    std::vector<const preview::Effect*> each;
    for (const preview::Effect& effect : effects) each.push_back(&effect);
    const std::vector<preview::TableChanges> totals = preview::totalsByTable(each);
    const preview::TargetState& state = effects.front().target;
    const std::int64_t shown = shownPreviews_.keep(
        {{previewer->path(), state.dataVersion, state.modifiedNanoseconds, totalFacts(totals)}, queries});
    return jsonText(totalJson(true, texts::approvalsTotal(totals), shown));
}

}  // namespace velmarin
