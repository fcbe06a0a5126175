#pragma once
// Makes the pending table's short forms of effects ("10 satır", "tümü:
// 100", "hata", "—") for the rows the page shows, on a thread of its own at
// the lowest scheduling priority: the rows, the scroll and the decisions
// never wait for them. Each text is previewed once per state of its target
// (ShortEffectMemo); the texts asked for last replace those not worked on
// yet, since the page shows only the rows in view.
//
// The worker holds no lock of the listings or the decisions: it asks for
// the preview by previewOf and previews on it, which only the other
// previews wait for. A preview the reviewer waits for (the detail dialog's,
// an approve-all's total) holds the worker back (Priority) from starting
// another; the one it is making ends soon at its nice value, which still
// gets a share of the processor however busy it is.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/short_effect_memo.hpp"
#include "preview/target_preview.hpp"

namespace velmarin {

class ShortEffects {
public:
    // The preview of the target now, none without one.
    using PreviewOf = std::function<std::shared_ptr<preview::TargetPreview>()>;
    // Each text made or found, with its short form, on the worker's thread;
    // target is the path they were previewed on.
    using ShortForm = std::pair<std::string, std::string>;
    using Told = std::function<void(const std::string& target, const std::vector<ShortForm>& made)>;

    ShortEffects(PreviewOf previewOf, Told told) : previewOf_(std::move(previewOf)), told_(std::move(told)) {}
    ShortEffects(const ShortEffects&) = delete;
    ShortEffects& operator=(const ShortEffects&) = delete;
    // Drops the texts not started on, waits for the preview being made, if
    // any (it ends within the preview's time limit), then ends the thread.
    ~ShortEffects();

    // Has the short forms of texts told, in place of those asked for before
    // and not made yet.
    void want(std::vector<std::string> texts);

    // While one lives, the worker starts no preview: held by a preview the
    // reviewer waits for, which the worker's would otherwise queue behind.
    class Priority {
    public:
        explicit Priority(ShortEffects& worker);
        ~Priority();
        Priority(const Priority&) = delete;
        Priority& operator=(const Priority&) = delete;

    private:
        ShortEffects& worker_;
    };
    // Waits until every text asked for is told or dropped.
    void waitIdle();
    // How many texts were previewed, a text found in the memo not counted.
    std::int64_t previewsMade() const;

private:
    void run();
    void makeShortForms(const std::vector<std::string>& texts);
    // Waits while a Priority is held; then whether texts newer than those
    // being made, or the end, are waiting.
    bool supersededOnceFree();

    const PreviewOf previewOf_;
    const Told told_;
    ShortEffectMemo memo_;  // the worker thread's only
    mutable std::mutex mutex_;
    std::condition_variable handedOver_;
    std::condition_variable idle_;
    std::optional<std::vector<std::string>> wanted_;  // guarded by mutex_
    bool busy_ = false;                               // guarded by mutex_
    bool stopping_ = false;                           // guarded by mutex_
    int priorities_ = 0;                              // Priority objects alive; guarded by mutex_
    std::condition_variable prioritiesEnded_;
    std::int64_t previewsMade_ = 0;  // guarded by mutex_
    std::thread thread_;
};

}  // namespace velmarin
