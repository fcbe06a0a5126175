#pragma once
// A failure of the decision log, with the kind of failure for the caller's
// own text and SQLite's detail in what().

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmarin::decisions {

enum class LogFailure {
    // The file or its folder cannot be opened or created.
    CannotOpen,
    // The file is not an SQLite database.
    NotADatabase,
    // The file is a database whose pages are damaged.
    Damaged,
    // The file, its folder or the disk does not let the log be written.
    ReadOnly,
    // The disk under the log has no room left.
    DiskFull,
    // A database of another program: it has tables, and no decision log's.
    NotADecisionLog,
    // Written by a newer version of the program, whose log this one cannot
    // read or extend safely.
    NewerVersion,
    // Any other failure of a read or a write.
    Other,
};

std::string_view logFailureWord(LogFailure failure);

class LogError : public std::runtime_error {
public:
    LogError(LogFailure failure, const std::string& detail);
    LogFailure failure() const noexcept { return failure_; }

private:
    LogFailure failure_;
};

}  // namespace velmarin::decisions
