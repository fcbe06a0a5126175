// App's part in previews: the target database linked to the connected file,
// chosen in the open-file dialog or on the command line, and the preview of
// a query's effect on it.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/effect_facts.hpp"
#include "app/effect_json.hpp"
#include "app/effect_texts.hpp"
#include "log/log.hpp"
#include "review/rows/content_tag.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {
namespace {

json::JsonText jsonText(std::string text) {
    std::string tag = contentTag(text);
    return {std::make_shared<const std::string>(std::move(text)), std::move(tag)};
}

}  // namespace

json::JsonText App::GetTarget() {
    const std::optional<std::string> queue = store_.connectedPath();
    const std::optional<std::string> target = queue ? targets_.targetOf(*queue) : std::nullopt;
    if (!target) return jsonText("null");
    const nlohmann::json out = {{"path", *target}, {"name", std::filesystem::path(*target).filename().string()}};
    return jsonText(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool App::PickTarget() {
    shell::Context* context = context_.load();
    const std::optional<std::string> queue = store_.connectedPath();
    if (context == nullptr || !queue) return false;
    const std::optional<std::string> chosen = pickDatabaseFile(*context, texts::kPickTargetTitle);
    if (!chosen) return false;
    targets_.link(*queue, *chosen);
    log::print("Linked the target " + *chosen + " to " + *queue);
    return true;
}

void App::ClearTarget() {
    if (const std::optional<std::string> queue = store_.connectedPath()) {
        targets_.unlink(*queue);
        log::print("Unlinked the target of " + *queue);
    }
    // The copy in memory goes with the link, once no preview uses it.
    std::lock_guard lock(previewMutex_);
    preview_.reset();
}

json::JsonText App::PreviewQuery(const std::string& text) {
    const std::shared_ptr<preview::TargetPreview> previewer = targetPreview();
    if (!previewer) return jsonText("null");
    const ShortEffects::Priority reviewerWaits(shortEffects_);
    const preview::Effect effect = previewer->preview(text);
    const std::int64_t shown = shownPreviews_.keep(
        {{previewer->path(), effect.target.dataVersion, effect.target.modifiedNanoseconds, effectFacts(effect)},
         {text}});
    return jsonText(effectJson(effect, sqltext::analyse(text).level, shown));
}

std::optional<EffectShown> App::shownPreview(std::int64_t number) {
    std::optional<EffectShown> shown = shownPreviews_.find(number);
    if (!shown) {
        if (number != 0) log::print("Preview " + std::to_string(number) + " is no longer kept; logged without it");
        return std::nullopt;
    }
    // A preview of a target that is no longer the connected file's was
    // made for another file, or before the target was changed.
    const std::optional<std::string> queue = store_.connectedPath();
    const std::optional<std::string> target = queue ? targets_.targetOf(*queue) : std::nullopt;
    if (target != shown->effect.targetPath) {
        log::print("Preview " + std::to_string(number) +
                   " was of another target than the connected file's; "
                   "logged without it");
        return std::nullopt;
    }
    return shown;
}

void App::requestTarget(const std::string& target) {
    std::lock_guard lock(openRequestMutex_);
    requestedTarget_ = target;
}

std::shared_ptr<preview::TargetPreview> App::targetPreview() {
    const std::optional<std::string> queue = store_.connectedPath();
    const std::optional<std::string> target = queue ? targets_.targetOf(*queue) : std::nullopt;
    std::lock_guard lock(previewMutex_);
    if (!target) {
        preview_.reset();
    } else if (!preview_ || preview_->path() != *target) {
        preview_ = std::make_shared<preview::TargetPreview>(*target);
    }
    return preview_;
}

}  // namespace velmarin
