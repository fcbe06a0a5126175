#pragma once
// The preview of query texts on one target database: what each would do to
// it, found by running it on a private copy in memory inside a transaction
// that is always rolled back. The target itself is only ever opened
// read-only and read: its pages are copied, its data version and file
// status are asked for. One copy serves every preview until the target
// changes; a target larger than the limit is not copied at all.
//
// The copy is locked down: a statement cannot attach or make a file, load
// code, change a pragma, end the preview's transaction or run past the time
// limit; it is refused or stopped, and the preview says which.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "preview/effect.hpp"
#include "preview/limits.hpp"

namespace velmarin::preview {

// How the last copy of the target was taken.
struct CopyReport {
    // Passes over a rollback-journal target's file a piece at a time; 0
    // for a WAL target, read in one snapshot that keeps no writer waiting.
    int passesInPieces = 0;
    // Whether writers committed during every pass, so that the copy was
    // finished by reading the whole file under one read lock.
    bool finishedUnderOneLock = false;
    // The longest the copy held a read lock that kept the target's
    // writers from committing.
    std::chrono::microseconds longestWriterHold{0};
};

class TargetPreview {
public:
    // Opens nothing yet: the first preview opens the target and copies it.
    explicit TargetPreview(std::string path, Limits limits = {});
    ~TargetPreview();
    TargetPreview(const TargetPreview&) = delete;
    TargetPreview& operator=(const TargetPreview&) = delete;

    const std::string& path() const { return path_; }

    // What text's statements would do to the target now. Safe from any
    // thread; previews run one at a time.
    Effect preview(std::string_view text);

    // What texts would do when run one after another, each seeing what the
    // ones before it changed: one transaction on one copy for them all.
    std::vector<Effect> previewInOrder(const std::vector<std::string>& texts);

    // How many copies of the target have been made so far.
    int copiesMade() const;
    // How the latest of them was taken.
    CopyReport lastCopy() const;

private:
    struct PrivateCopy;

    // Makes sure the copy is that of the target as it is now; answers why
    // not when it cannot be. Called with mutex_ held.
    std::optional<Unavailable> refreshCopy();
    std::vector<Effect> runInOneTransaction(const std::vector<std::string_view>& texts);

    const std::string path_;
    const Limits limits_;
    mutable std::mutex mutex_;
    std::unique_ptr<PrivateCopy> copy_;  // guarded by mutex_
    int copiesMade_ = 0;                 // guarded by mutex_
    CopyReport lastCopy_;                // guarded by mutex_
};

}  // namespace velmarin::preview
