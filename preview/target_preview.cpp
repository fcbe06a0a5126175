#include "preview/target_preview.hpp"

#include <optional>
#include <utility>

#include "change_recorder.hpp"
#include "copy_guard.hpp"
#include "handles.hpp"
#include "sqlite/error.hpp"
#include "statement_runner.hpp"
#include "target_reader.hpp"

namespace velmarin::preview {

// The target's reader, the copy it made and what watches the copy.
struct TargetPreview::PrivateCopy {
    std::unique_ptr<TargetReader> reader;
    TargetState state;  // the target's, read before the copy was made
    ConnectionHandle connection;
    std::unique_ptr<CopyGuard> guard;
    std::unique_ptr<ChangeRecorder> recorder;
};

TargetPreview::TargetPreview(std::string path, Limits limits) : path_(std::move(path)), limits_(limits) {}

TargetPreview::~TargetPreview() = default;

Effect TargetPreview::preview(std::string_view text) {
    return std::move(runInOneTransaction({text}).front());
}

std::vector<Effect> TargetPreview::previewInOrder(const std::vector<std::string>& texts) {
    return runInOneTransaction(std::vector<std::string_view>(texts.begin(), texts.end()));
}

int TargetPreview::copiesMade() const {
    const std::lock_guard lock(mutex_);
    return copiesMade_;
}

CopyReport TargetPreview::lastCopy() const {
    const std::lock_guard lock(mutex_);
    return lastCopy_;
}

std::optional<Unavailable> TargetPreview::refreshCopy() {
    try {
        if (!copy_) copy_ = std::make_unique<PrivateCopy>();
        if (!copy_->reader) copy_->reader = std::make_unique<TargetReader>(path_);
        TargetState now = copy_->reader->state();
        if (copy_->connection && now == copy_->state) return std::nullopt;
        // A file put in the target's place is read through a new connection.
        if (copy_->connection && (now.device != copy_->state.device || now.inode != copy_->state.inode)) {
            copy_->reader = std::make_unique<TargetReader>(path_);
            now = copy_->reader->state();
        }
        copy_->recorder.reset();
        copy_->guard.reset();
        copy_->connection.reset();
        const std::int64_t bytes = copy_->reader->databaseBytes();
        if (bytes > limits_.largestCopy)
            return Unavailable{Unavailable::Reason::TooLarge, {}, bytes, limits_.largestCopy};
        CopyReport report;
        ConnectionHandle connection = copy_->reader->copy(limits_, report);
        lockDown(connection.get());
        copy_->guard = std::make_unique<CopyGuard>(connection.get());
        copy_->recorder = std::make_unique<ChangeRecorder>(connection.get(), limits_.sampleRows, limits_.longestValue);
        copy_->connection = std::move(connection);
        copy_->state = now;
        ++copiesMade_;
        lastCopy_ = report;
        return std::nullopt;
    } catch (const sqlite::Error& error) {
        copy_.reset();
        return Unavailable{Unavailable::Reason::CannotOpen, error.what(), 0, 0};
    }
}

std::vector<Effect> TargetPreview::runInOneTransaction(const std::vector<std::string_view>& texts) {
    const std::lock_guard lock(mutex_);
    std::vector<Effect> effects(texts.size());
    if (std::optional<Unavailable> unavailable = refreshCopy()) {
        for (Effect& effect : effects) effect.unavailable = unavailable;
        return effects;
    }
    sqlite3* copy = copy_->connection.get();
    try {
        runOwn(copy, "BEGIN");
        StatementRunner runner(copy, *copy_->guard, *copy_->recorder, limits_);
        bool transactionLost = false;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            effects[i].target = copy_->state;
            effects[i].statements = runner.run(texts[i], transactionLost);
        }
    } catch (const sqlite::Error& error) {
        for (Effect& effect : effects) {
            effect.statements.clear();
            effect.unavailable = Unavailable{Unavailable::Reason::CannotOpen, error.what(), 0, 0};
        }
    }
    // The copy stays the target's only when nothing that ran is left in it.
    if (sqlite3_get_autocommit(copy) == 0) sqlite3_exec(copy, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_get_autocommit(copy) == 0) copy_.reset();
    return effects;
}

}  // namespace velmarin::preview
