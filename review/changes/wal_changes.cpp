#include "review/changes/wal_changes.hpp"

#include <algorithm>
#include <limits>

#include "log_file.hpp"
#include "wal_format.hpp"
#include "wal_scan.hpp"

namespace velmarin::review {

namespace {

// The two files as they are now: the database header and the log's header.
struct OpenLog {
    WalUnknownCause cause = WalUnknownCause::None;
    wal::DatabaseHeader database;
    std::optional<wal::ReadOnlyFile> file;
    wal::LogHeader log;
};

OpenLog openLog(const std::string& databasePath, const std::string& logPath) {
    OpenLog opened;
    std::uint8_t header[wal::kDatabaseHeaderBytes];
    std::optional<wal::ReadOnlyFile> database = wal::ReadOnlyFile::open(databasePath);
    std::optional<wal::DatabaseHeader> facts;
    if (database && database->readAt(0, header, sizeof header)) facts = wal::decodeDatabaseHeader(header);
    if (!facts || !facts->walMode) {
        opened.cause = WalUnknownCause::NotWalMode;
        return opened;
    }
    opened.database = *facts;
    opened.file = wal::ReadOnlyFile::open(logPath);
    std::uint8_t logHeader[wal::kLogHeaderBytes];
    std::optional<wal::LogHeader> log;
    if (opened.file && opened.file->readAt(0, logHeader, sizeof logHeader)) log = wal::decodeLogHeader(logHeader);
    if (!log) {
        opened.cause = WalUnknownCause::NoLog;
        return opened;
    }
    opened.log = *log;
    return opened;
}

WalChanges unknownBecause(WalUnknownCause cause) {
    WalChanges changes;
    changes.cause = cause;
    return changes;
}

// Sorts the ranges and joins those that overlap or touch.
std::vector<std::pair<std::int64_t, std::int64_t>> merged(std::vector<std::pair<std::int64_t, std::int64_t>> ranges) {
    std::sort(ranges.begin(), ranges.end());
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    std::vector<std::pair<std::int64_t, std::int64_t>> joined;
    for (const auto& range : ranges) {
        if (!joined.empty() && (joined.back().second == kLargest || range.first <= joined.back().second + 1))
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

}  // namespace

WalChangeReader::WalChangeReader(std::string databasePath)
    : databasePath_(std::move(databasePath)), logPath_(databasePath_ + "-wal") {}

WalMark WalChangeReader::mark() const {
    WalMark now;
    changesSince(WalMark{}, now);
    return now;
}

WalChanges WalChangeReader::changesSince(const WalMark& since, WalMark& now) const {
    const std::lock_guard<std::mutex> lock(lastMarkMutex_);
    now = WalMark{};
    const OpenLog opened = openLog(databasePath_, logPath_);
    if (opened.cause != WalUnknownCause::None) {
        lastMark_.reset();
        return unknownBecause(opened.cause);
    }
    const wal::ReadOnlyFile& file = *opened.file;

    WalUnknownCause cause = WalUnknownCause::None;
    if (!since.valid)
        cause = WalUnknownCause::MarkNotValid;
    else if (!wal::sameLog(since, opened.log))
        cause = WalUnknownCause::Restarted;
    else if (!wal::holdsMark(file, opened.log, since))
        cause = WalUnknownCause::ShorterThanMark;

    if (cause == WalUnknownCause::None) {
        wal::LogScan scan = wal::scanLog(file, opened.log, since, wal::ScanFor::Changes);
        now = scan.end;
        lastMark_ = now;
        WalChanges changes;
        changes.cause = scan.cause;
        changes.unknown = scan.cause != WalUnknownCause::None;
        changes.headerPageChanged = scan.headerPageChanged;
        if (!changes.unknown) changes.rowidRanges = merged(std::move(scan.leafRanges));
        return changes;
    }

    // Only the mark of now is wanted: from the last one made on this log,
    // so that only the frames after it are read again.
    WalMark start = wal::markAtStart(opened.log, opened.database);
    if (lastMark_ && wal::sameLog(*lastMark_, opened.log) && wal::holdsMark(file, opened.log, *lastMark_))
        start = *lastMark_;
    now = wal::scanLog(file, opened.log, start, wal::ScanFor::MarkOnly).end;
    lastMark_ = now;
    return unknownBecause(cause);
}

}  // namespace velmarin::review
