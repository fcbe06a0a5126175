#pragma once
// The failure of an operation of the approval store, thrown after its log
// line is written. Its text is the error text that follows the log line's
// prefix, so the caller (the page, through the bridge) learns the same
// reason as the log.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "sqlite/error.hpp"

namespace velmarin {

class OperationFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decision log that cannot be opened (none set up, a damaged file, a
// read-only folder, a log of a newer version); what() is the raw reason.
// Whatever needed the log is refused, and the reviewed file is unchanged.
class DecisionLogUnavailable : public OperationFailed {
public:
    using OperationFailed::OperationFailed;
};

// A decision refused because its entries could not be written to the
// decision log; what() is the log's reason. The reviewed file is unchanged.
class DecisionNotLogged : public OperationFailed {
public:
    using OperationFailed::OperationFailed;
};

// Logs logPrefix followed by reason (as in "Update Error: " + reason), then
// throws OperationFailed with reason.
[[noreturn]] void failOperation(std::string_view logPrefix, const std::string& reason);

// Runs read, which reads the connected file, and answers what it answers; a
// file that cannot be read fails the operation with SQLite's reason,
// logged as "Query Error: <reason>".
template <typename Read>
decltype(auto) readingTheFile(Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }
}

// readingTheFile for a read of a range of rows, where a range that cannot
// be (a negative first row or count) fails as "Range Error: <reason>".
template <typename Read>
decltype(auto) readingARange(Read&& read) {
    try {
        return readingTheFile(std::forward<Read>(read));
    } catch (const std::out_of_range& error) {
        failOperation("Range Error: ", error.what());
    }
}

}  // namespace velmarin
