#include "app/short_effects.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <unordered_set>

#include "app/effect_texts.hpp"
#include "log/log.hpp"

namespace velmarin {
namespace {

constexpr int kLowestNice = 19;

// Linux sets a nice value per thread: at the highest, this one has what
// the rest of the program and the web view leave of the processors, yet
// never nothing, so that a preview it started ends even on a busy machine
// (which SCHED_IDLE would not promise). Failing that, it runs at the usual
// priority, which is logged.
void lowerThisThreadsPriority() {
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestNice) != 0)
        log::print("Short effects: the worker's priority could not be lowered");
    pthread_setname_np(pthread_self(), "short-effects");
}

}  // namespace

ShortEffects::~ShortEffects() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wanted_.reset();
    }
    handedOver_.notify_one();
    prioritiesEnded_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ShortEffects::want(std::vector<std::string> texts) {
    {
        std::lock_guard lock(mutex_);
        wanted_ = std::move(texts);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    handedOver_.notify_one();
}

void ShortEffects::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !wanted_ && !busy_; });
}

std::int64_t ShortEffects::previewsMade() const {
    std::lock_guard lock(mutex_);
    return previewsMade_;
}

ShortEffects::Priority::Priority(ShortEffects& worker) : worker_(worker) {
    std::lock_guard lock(worker_.mutex_);
    ++worker_.priorities_;
}

ShortEffects::Priority::~Priority() {
    {
        std::lock_guard lock(worker_.mutex_);
        --worker_.priorities_;
    }
    worker_.prioritiesEnded_.notify_all();
}

bool ShortEffects::supersededOnceFree() {
    std::unique_lock lock(mutex_);
    prioritiesEnded_.wait(lock, [this] { return stopping_ || priorities_ == 0; });
    return stopping_ || wanted_.has_value();
}

void ShortEffects::run() {
    lowerThisThreadsPriority();
    while (true) {
        std::vector<std::string> texts;
        {
            std::unique_lock lock(mutex_);
            handedOver_.wait(lock, [this] { return stopping_ || wanted_.has_value(); });
            if (stopping_) return;
            texts = std::move(*wanted_);
            wanted_.reset();
            busy_ = true;
        }
        try {
            makeShortForms(texts);
        } catch (const std::exception& error) {
            log::print(std::string("Short effects: the texts could not be previewed: ") + error.what());
        }
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void ShortEffects::makeShortForms(const std::vector<std::string>& texts) {
    const std::shared_ptr<preview::TargetPreview> previewer = previewOf_();
    if (!previewer || texts.empty() || supersededOnceFree()) return;
    const std::string& target = previewer->path();
    // A preview of no statement runs nothing: it only brings the copy up to
    // the target's state, which it names.
    const preview::Effect now = previewer->preview("");
    std::vector<ShortForm> known;
    std::vector<const std::string*> unknown;
    std::unordered_set<std::string_view> seen;
    for (const std::string& text : texts) {
        if (!seen.insert(text).second) continue;
        if (now.unavailable) {
            known.emplace_back(text, texts::effectInShort(now));
        } else if (std::optional<std::string> found = memo_.find(target, now.target, text)) {
            known.emplace_back(text, std::move(*found));
        } else {
            unknown.push_back(&text);
        }
    }
    if (!known.empty()) told_(target, known);
    for (const std::string* text : unknown) {
        // The rows these were asked for are out of view by now.
        if (supersededOnceFree()) return;
        const preview::Effect effect = previewer->preview(*text);
        {
            std::lock_guard lock(mutex_);
            ++previewsMade_;
        }
        std::string shortForm = texts::effectInShort(effect);
        if (!effect.unavailable) memo_.keep(target, effect.target, *text, shortForm);
        told_(target, {{*text, std::move(shortForm)}});
    }
}

}  // namespace velmarin
