#include "wal_scan.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "btree_page.hpp"

namespace velmarin::review::wal {

namespace {

// Frames are read about a mebibyte at a time.
constexpr std::uint64_t kReadBytes = 1 << 20;

struct HeaderFacts {
    std::uint32_t reservedBytes = 0;
    bool autoVacuum = false;
};

// Where a whole transaction ends: the frames up to its last, the chain's
// value there and the database header's facts as it left them.
struct TransactionEnd {
    std::uint64_t frames = 0;
    Checksum checksum;
    HeaderFacts facts;
};

// A frame of a transaction not committed yet, as much as its page is read
// for once the commit's size of the database is known.
struct PendingFrame {
    std::uint32_t page = 0;
    std::uint8_t kind = 0;
    LeafRowids leaf;
    bool unreadableHeader = false;  // page 1 without a database header
};

// The newest version of each page the committed transactions wrote.
struct PageVersion {
    bool tableLeaf = false;
    LeafRowids leaf;
};

std::uint64_t frameBytes(const LogHeader& log) {
    return kFrameHeaderBytes + log.pageSize;
}

std::uint64_t framesInFile(const ReadOnlyFile& file, const LogHeader& log) {
    const std::uint64_t size = file.size();
    return size < kLogHeaderBytes ? 0 : (size - kLogHeaderBytes) / frameBytes(log);
}

WalMark markAt(const LogHeader& log, const TransactionEnd& end) {
    WalMark mark;
    mark.valid = true;
    mark.salt1 = log.salt1;
    mark.salt2 = log.salt2;
    mark.checkpointSequence = log.checkpointSequence;
    mark.pageSize = log.pageSize;
    mark.bigEndianChecksums = log.bigEndianChecksums;
    mark.frames = end.frames;
    mark.checksum1 = end.checksum.first;
    mark.checksum2 = end.checksum.second;
    mark.reservedBytes = end.facts.reservedBytes;
    mark.autoVacuum = end.facts.autoVacuum;
    return mark;
}

// Follows the frames of a log, transaction by transaction.
class FrameWalk {
public:
    FrameWalk(const LogHeader& log, const WalMark& start, ScanFor scanFor)
        : log_(log), scanFor_(scanFor), running_{start.checksum1, start.checksum2}, position_(start.frames) {
        lastEnd_ = {position_, running_, {start.reservedBytes, start.autoVacuum}};
        previousEnd_ = lastEnd_;
        facts_ = lastEnd_.facts;
    }

    // Takes the next frame; false when it does not continue the log.
    bool take(const std::uint8_t* frame) {
        if (!continuesLog(log_, running_, frame)) return false;
        const FrameHeader header = decodeFrameHeader(frame);
        const std::uint8_t* page = frame + kFrameHeaderBytes;
        ++position_;
        pending_.push_back(readFrame(header.page, page));
        if (header.databasePagesAfterCommit == 0) {
            lastFrameCommitted_ = false;
            return true;
        }
        commit(header.databasePagesAfterCommit);
        // SQLite may pad a commit to a sector's end with copies of its commit
        // frame, each a commit frame too; they end the same transaction. A
        // next transaction of that one frame byte for byte is taken for
        // padding too, which only leaves the mark further back.
        const std::size_t compared = 8 + log_.pageSize;
        const bool padding = lastFrameCommitted_ && lastCommitFrame_.size() == compared &&
                             std::equal(frame, frame + 8, lastCommitFrame_.begin()) &&
                             std::equal(page, page + log_.pageSize, lastCommitFrame_.begin() + 8);
        if (!padding) previousEnd_ = lastEnd_;
        lastEnd_ = {position_, running_, facts_};
        lastCommitFrame_.assign(frame, frame + 8);
        lastCommitFrame_.insert(lastCommitFrame_.end(), page, page + log_.pageSize);
        lastFrameCommitted_ = true;
        return true;
    }

    LogScan result() const {
        LogScan scan;
        scan.end = markAt(log_, previousEnd_);
        scan.headerPageChanged = headerPageChanged_;
        scan.cause = cause_;
        for (const auto& [number, version] : pages_) {
            if (!version.tableLeaf) continue;
            switch (version.leaf.shape) {
                case LeafRowids::Shape::Rows:
                    scan.leafRanges.emplace_back(version.leaf.min, version.leaf.max);
                    break;
                case LeafRowids::Shape::Empty:
                    noteCause(scan.cause, WalUnknownCause::EmptyLeaf);
                    break;
                case LeafRowids::Shape::Malformed:
                    noteCause(scan.cause, WalUnknownCause::MalformedPage);
                    break;
            }
        }
        return scan;
    }

private:
    static void noteCause(WalUnknownCause& cause, WalUnknownCause found) {
        if (cause == WalUnknownCause::None) cause = found;
    }

    PageContext context(std::uint32_t databasePages) const {
        return {log_.pageSize, facts_.reservedBytes, facts_.autoVacuum, databasePages};
    }

    PendingFrame readFrame(std::uint32_t number, const std::uint8_t* page) {
        PendingFrame frame;
        frame.page = number;
        frame.kind = kindByte(page, number);
        if (number == 1) {
            // The database header changes with page 1; it rules how the
            // pages after it are read.
            if (std::optional<DatabaseHeader> header = decodeDatabaseHeader(page))
                facts_ = {header->reservedBytes, header->autoVacuum};
            else
                frame.unreadableHeader = true;
        }
        if (scanFor_ == ScanFor::Changes && frame.kind == 0x0d) frame.leaf = leafRowids(page, number, context(0));
        return frame;
    }

    // The pending frames are committed: each version is checked to be a
    // b-tree page, the newest version of each page kept.
    void commit(std::uint32_t databasePages) {
        if (scanFor_ == ScanFor::Changes) {
            const PageContext commitContext = context(databasePages);
            for (const PendingFrame& frame : pending_) {
                const PageKind kind = pageKind(frame.kind, frame.page, commitContext);
                if (kind == PageKind::NotBtree) noteCause(cause_, WalUnknownCause::NotBtreePage);
                if (frame.page == 1) {
                    headerPageChanged_ = true;
                    if (frame.unreadableHeader) noteCause(cause_, WalUnknownCause::MalformedPage);
                    continue;  // the schema table's rows are no table's rows
                }
                pages_[frame.page] = {kind == PageKind::TableLeaf, frame.leaf};
            }
        }
        pending_.clear();
    }

    const LogHeader& log_;
    const ScanFor scanFor_;
    Checksum running_;
    HeaderFacts facts_;
    std::uint64_t position_;  // frames taken from the log's start
    TransactionEnd lastEnd_;
    TransactionEnd previousEnd_;
    std::vector<PendingFrame> pending_;
    std::vector<std::uint8_t> lastCommitFrame_;
    bool lastFrameCommitted_ = false;
    std::unordered_map<std::uint32_t, PageVersion> pages_;
    bool headerPageChanged_ = false;
    WalUnknownCause cause_ = WalUnknownCause::None;
};

}  // namespace

WalMark markAtStart(const LogHeader& log, const DatabaseHeader& database) {
    return markAt(log, {0, log.checksum, {database.reservedBytes, database.autoVacuum}});
}

bool sameLog(const WalMark& mark, const LogHeader& log) {
    return mark.salt1 == log.salt1 && mark.salt2 == log.salt2 && mark.checkpointSequence == log.checkpointSequence &&
           mark.pageSize == log.pageSize && mark.bigEndianChecksums == log.bigEndianChecksums;
}

bool holdsMark(const ReadOnlyFile& file, const LogHeader& log, const WalMark& mark) {
    const Checksum markChecksum{mark.checksum1, mark.checksum2};
    if (mark.frames == 0) return markChecksum == log.checksum;
    if (mark.frames > framesInFile(file, log)) return false;
    std::uint8_t bytes[kFrameHeaderBytes];
    if (!file.readAt(kLogHeaderBytes + (mark.frames - 1) * frameBytes(log), bytes, sizeof bytes)) return false;
    const FrameHeader last = decodeFrameHeader(bytes);
    return last.salt1 == log.salt1 && last.salt2 == log.salt2 && last.databasePagesAfterCommit != 0 &&
           last.checksum == markChecksum;
}

LogScan scanLog(const ReadOnlyFile& file, const LogHeader& log, const WalMark& start, ScanFor scanFor) {
    FrameWalk walk(log, start, scanFor);
    const std::uint64_t available = framesInFile(file, log);
    const std::uint64_t perRead = std::max<std::uint64_t>(1, kReadBytes / frameBytes(log));
    std::vector<std::uint8_t> buffer;
    for (std::uint64_t next = start.frames; next < available;) {
        const std::uint64_t count = std::min(perRead, available - next);
        buffer.resize(count * frameBytes(log));
        if (!file.readAt(kLogHeaderBytes + next * frameBytes(log), buffer.data(), buffer.size())) break;
        for (std::uint64_t i = 0; i < count; ++i)
            if (!walk.take(buffer.data() + i * frameBytes(log))) return walk.result();
        next += count;
    }
    return walk.result();
}

}  // namespace velmarin::review::wal
