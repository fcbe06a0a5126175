#pragma once
// The steps of a logged decision, in order, for an observer that wants to
// see each one as it is reached (a test that stops the process there).
//
// A decision runs in the reviewed file's write transaction, which holds the
// file's write lock throughout: its change is made and the rows it changed
// are read back (not yet committed); then those rows are appended to the
// decision log and committed there as one batch; then the reviewed file is
// committed; then the batch's outcome is recorded. A process that dies
// between the append and the outcome leaves a batch without an outcome,
// which the next connect of that file settles by what the file shows.

#include <functional>

namespace velmarin {

enum class DecisionStep {
    // The change is made in the reviewed file's open transaction; nothing
    // is logged yet.
    BeforeLogAppend,
    // The entries are committed in the log; the reviewed file is not.
    AfterLogAppend,
    // The reviewed file is committed; the batch has no outcome yet.
    AfterReviewedCommit,
};

using DecisionStepObserver = std::function<void(DecisionStep)>;

}  // namespace velmarin
