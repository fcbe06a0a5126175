#pragma once
// What another program changed in a SQLite file in WAL mode, read from the
// file's write-ahead log (<path>-wal) without SQLite and without a full scan.
//
// Every change a writer commits in WAL mode is appended to the log as frames,
// one page each, the last one of a transaction marked as its commit. A mark
// names a point of the log; the changes since a mark are read from the pages
// of the frames committed after it, checked by the log's checksums, and are:
//
// - unknown, when the log alone cannot say: no log, the file not in WAL
//   mode, the log restarted (a checkpoint emptied it; its salts changed), a
//   mark that is not valid or lies beyond the log's end, or a page written
//   that holds no b-tree: an overflow page (a long row's text continued), a
//   freelist page (a page freed, as when a leaf's every row is deleted) or a
//   pointer-map page. A table leaf written empty, or one that cannot be read,
//   is unknown too. The caller then reads the whole table again.
// - otherwise, the rowids of the cells now on each table leaf written since,
//   as ranges [min, max], sorted and merged. They cover every row inserted or
//   changed since the mark: a row's content lives in its table leaf or in
//   overflow pages, and changing it writes that leaf or makes the answer
//   unknown. A row deleted since lies in a range or in the gap between a
//   range and the nearest rowid the table still holds outside it, so the
//   caller widens each range to those neighbours (rowid < min ORDER BY rowid
//   DESC LIMIT 1, and likewise above max) before comparing its rows; why this
//   holds is in docs/ARCHITECTURE.md.
//
// The pages are not told apart by table: a range may come from any table of
// the file, which costs the caller a read of rows that did not change. Index
// pages add nothing, as rows live in table leaves; a table WITHOUT ROWID is
// itself an index b-tree, so its changes never show here and the caller must
// not use this reader for one. Page 1 holds the schema: its being written is
// told apart (headerPageChanged), and the caller checks schema_version.
//
// A mark covers every transaction in the log but the last one. A writer
// publishes a commit to SQLite's readers (in the -shm index) only after it
// wrote the commit's frames, and the next writer starts only after that, so a
// commit this reader sees may not be visible yet to a read that begins just
// after, but every commit before it is. The caller takes the mark (or calls
// changesSince) before the read transaction whose rows it keeps; the last
// transaction is then reported again next time, which costs a reread of its
// rows and never misses one.
//
// The reader opens both files read-only with plain POSIX reads, never writes
// or locks them and never touches -shm. It keeps the last mark it made, so a
// mark or a changesSince reads only the frames after it (or after `since`),
// verifying the checksum chain from there. It is safe to use from several
// threads.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::review {

// A point of one log: the frames it covers and the log's running checksum
// after them, with what the database header said there.
struct WalMark {
    bool valid = false;
    // The log's identity: a checkpoint that restarts the log changes them.
    std::uint32_t salt1 = 0;
    std::uint32_t salt2 = 0;
    std::uint32_t checkpointSequence = 0;
    std::uint32_t pageSize = 0;
    bool bigEndianChecksums = false;
    // Frames covered, from the log's start: whole transactions only.
    std::uint64_t frames = 0;
    // The running checksum after those frames (the header's when none).
    std::uint32_t checksum1 = 0;
    std::uint32_t checksum2 = 0;
    // From the database header as of the mark: the bytes at each page's end
    // outside the b-tree, and whether pointer-map pages exist.
    std::uint32_t reservedBytes = 0;
    bool autoVacuum = false;

    bool operator==(const WalMark&) const = default;
};

// Why changes could not be said, for the log and for tests.
enum class WalUnknownCause {
    None,
    NoLog,            // no <path>-wal, or one without a valid header
    NotWalMode,       // the database header does not name WAL mode, or cannot be read
    MarkNotValid,     // `since` was never a valid mark
    Restarted,        // the log's salts, checkpoint sequence or page size differ from the mark's
    ShorterThanMark,  // the log no longer holds the mark's frames as the mark saw them
    NotBtreePage,     // an overflow, freelist or pointer-map page was written (or one that may be)
    MalformedPage,    // a page written cannot be read as its kind
    EmptyLeaf,        // a table leaf written holds no cell: its rows were deleted
};

struct WalChanges {
    bool unknown = true;  // cannot say what changed: the caller rescans
    WalUnknownCause cause = WalUnknownCause::None;
    bool headerPageChanged = false;  // page 1 was written (caller checks schema_version)
    // [min,max] rowids of cells now on each table-leaf page written, sorted, merged
    std::vector<std::pair<std::int64_t, std::int64_t>> rowidRanges;
};

class WalChangeReader {
public:
    explicit WalChangeReader(std::string databasePath);

    // The mark of the log now (see above: every transaction but the last);
    // not valid when there is no log to mark.
    WalMark mark() const;
    // What changed after `since`; `now` is set to the mark of the log now,
    // whatever the answer, for the next call.
    WalChanges changesSince(const WalMark& since, WalMark& now) const;

private:
    std::string databasePath_;
    std::string logPath_;
    mutable std::mutex lastMarkMutex_;
    mutable std::optional<WalMark> lastMark_;
};

}  // namespace velmarin::review
