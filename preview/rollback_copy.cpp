#include "rollback_copy.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "sqlite/error.hpp"

namespace velmarin::preview {
namespace {

using Clock = std::chrono::steady_clock;

// The most bytes one read of the file asks for (xRead takes an int).
constexpr std::int64_t kLongestRead = std::int64_t{1} << 20;

// The target's file bytes in memory from sqlite3_malloc64, so that the
// in-memory database they are handed to can grow and free them itself.
// Room is made, and first touched, while no lock is held: a block of this
// size grown under a lock may be moved, its every byte copied, and each of
// its pages touched for the first time is a page fault, all while the
// writers wait.
class FileImage {
public:
    FileImage() = default;
    ~FileImage() { sqlite3_free(bytes_); }
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // Makes room for a file of size bytes and some growth, keeping the
    // bytes already read.
    void makeRoomFor(std::int64_t size) {
        if (size <= capacity_) return;
        const std::int64_t capacity = size + std::max(kLeastGrowthRoom, size / 32);
        auto* grown = static_cast<unsigned char*>(sqlite3_realloc64(bytes_, static_cast<sqlite3_uint64>(capacity)));
        if (grown == nullptr) throw sqlite::Error(sqlite::errorText(SQLITE_NOMEM, nullptr));
        bytes_ = grown;
        capacity_ = capacity;
    }
    bool hasRoomFor(std::int64_t size) const { return size <= capacity_; }
    // Touches the room up to size where nothing was written yet.
    void touchUpTo(std::int64_t size) {
        makeRoomFor(size);
        if (touched_ < size) std::memset(bytes_ + touched_, 0, static_cast<std::size_t>(size - touched_));
        touched_ = std::max(touched_, size);
    }
    void setSize(std::int64_t size) {
        makeRoomFor(size);
        size_ = size;
    }
    // Where count bytes from offset go.
    unsigned char* writeAt(std::int64_t offset, std::int64_t count) {
        touched_ = std::max(touched_, offset + count);
        return bytes_ + offset;
    }
    std::int64_t size() const { return size_; }
    std::int64_t capacity() const { return capacity_; }
    unsigned char* release() {
        size_ = capacity_ = touched_ = 0;
        return std::exchange(bytes_, nullptr);
    }

private:
    // What a file may grow by between two passes without room made again.
    static constexpr std::int64_t kLeastGrowthRoom = std::int64_t{1} << 20;

    unsigned char* bytes_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t capacity_ = 0;
    std::int64_t touched_ = 0;  // the bytes from the start written at least once
};

// The target's connection with the statements that open and close a read
// transaction on it, prepared once for every piece, and its main file as
// SQLite holds it open: the bytes are read through that very handle, since
// closing any other descriptor of the file would drop the process's locks
// on it, those of SQLite's other connections in this process included.
class Target {
public:
    explicit Target(sqlite3* connection)
        : connection_(connection),
          begin_(prepareOwn(connection, "BEGIN")),
          dataVersion_(prepareOwn(connection, "PRAGMA data_version")),
          pageCount_(prepareOwn(connection, "PRAGMA page_count")),
          pageSize_(prepareOwn(connection, "PRAGMA page_size")),
          end_(prepareOwn(connection, "ROLLBACK")) {
        const int rc = sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
        if (rc != SQLITE_OK || file_ == nullptr || file_->pMethods == nullptr)
            throw sqlite::Error::fromConnection(connection, rc != SQLITE_OK ? rc : SQLITE_ERROR);
    }

    void begin() { step(begin_.get(), SQLITE_DONE); }
    std::int64_t dataVersion() { return integer(dataVersion_.get()); }
    std::int64_t databaseBytes() { return integer(pageCount_.get()) * integer(pageSize_.get()); }
    void end() noexcept {
        sqlite3_step(end_.get());
        sqlite3_reset(end_.get());
    }

    // Reads bytes [from, from + count) of the file into to.
    void read(unsigned char* to, std::int64_t from, std::int64_t count) {
        for (std::int64_t done = 0; done < count;) {
            const auto amount = static_cast<int>(std::min(kLongestRead, count - done));
            const int rc = file_->pMethods->xRead(file_, to + done, amount, from + done);
            if (rc != SQLITE_OK) throw sqlite::Error(sqlite::errorText(rc, "cannot read the target's file"));
            done += amount;
        }
    }

private:
    void step(sqlite3_stmt* statement, int expected) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != expected) throw sqlite::Error::fromConnection(connection_, rc);
    }
    std::int64_t integer(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        const std::int64_t value = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
        if (rc != SQLITE_ROW) throw sqlite::Error::fromConnection(connection_, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
        return value;
    }

    sqlite3* connection_;
    StatementHandle begin_;
    StatementHandle dataVersion_;
    StatementHandle pageCount_;
    StatementHandle pageSize_;
    StatementHandle end_;
    sqlite3_file* file_ = nullptr;
};

// The target's shared lock while one piece is read: a read transaction,
// opened by asking the data version (which also waits out a writer that is
// committing, as long as the connection's busy handler lets it) and closed
// when it goes. While it is held no writer of the target can commit; its
// length is noted.
class ReadLock {
public:
    ReadLock(Target& target, CopyReport& report) : target_(target), report_(report) {
        target_.begin();
        try {
            version_ = target_.dataVersion();
            heldSince_ = Clock::now();
            bytes_ = target_.databaseBytes();
        } catch (...) {
            target_.end();
            throw;
        }
    }
    ~ReadLock() {
        target_.end();
        const auto held = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - heldSince_);
        report_.longestWriterHold = std::max(report_.longestWriterHold, held);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    // The data version: another connection's commit changes it. In this
    // mode it rests on the file change counter in the header, which every
    // commit moves on.
    std::int64_t version() const { return version_; }
    std::int64_t databaseBytes() const { return bytes_; }

private:
    Target& target_;
    CopyReport& report_;
    std::int64_t version_ = 0;
    std::int64_t bytes_ = 0;
    Clock::time_point heldSince_;
};

// What one pass over the file found: whether it read the whole file of
// one commit, the file's size when it began, and how fast it read.
struct Pass {
    bool whole = false;
    std::int64_t fileBytes = 0;
    std::int64_t bytesRead = 0;
    Clock::duration reading{};

    // Whether the whole file, read at this pass's rate, takes no longer
    // than budget.
    bool readsWholeFileWithin(std::chrono::milliseconds budget) const {
        if (bytesRead == 0) return false;
        const double secondsPerByte = std::chrono::duration<double>(reading).count() / static_cast<double>(bytesRead);
        return secondsPerByte * static_cast<double>(fileBytes) <= std::chrono::duration<double>(budget).count();
    }
};

// Reads the whole file a piece at a time, each piece under a read lock of
// its own. Not whole when a writer committed between two pieces, the image
// then holding pages of two commits, or when the file has outgrown the
// image's room, nothing then read.
Pass readInPieces(Target& target, FileImage& image, std::int64_t bytesPerPiece, CopyReport& report) {
    Pass pass;
    std::int64_t version = 0;
    for (std::int64_t from = 0; from == 0 || from < pass.fileBytes;) {
        const ReadLock lock(target, report);
        if (from == 0) {
            version = lock.version();
            pass.fileBytes = lock.databaseBytes();
            if (!image.hasRoomFor(pass.fileBytes)) return pass;
            image.setSize(pass.fileBytes);
            if (pass.fileBytes == 0) break;
        } else if (lock.version() != version || lock.databaseBytes() != pass.fileBytes) {
            return pass;
        }
        const std::int64_t count = std::min(bytesPerPiece, pass.fileBytes - from);
        const auto start = Clock::now();
        target.read(image.writeAt(from, count), from, count);
        pass.reading += Clock::now() - start;
        pass.bytesRead += count;
        from += count;
    }
    pass.whole = true;
    return pass;
}

// Reads the whole file under one read lock, the upper half on a thread of
// its own through a second connection, each connection reading through its
// own handle of the file. The first connection's lock keeps every writer
// from committing; the second's is granted at once, as SQLite grants a
// read lock to a process that holds one already, so both read the same
// commit. Only when another connection of this process is about to commit
// does SQLite refuse it, that connection then waiting for the first one's
// lock to go: the second connection does not wait for it, and the first
// reads the whole file alone. Room was made and touched for the size the
// last pass found; a file grown past it since is made room for under the
// lock, which then lasts longer.
void readUnderOneLock(Target& target, sqlite3* secondConnection, FileImage& image, CopyReport& report) {
    const ReadLock lock(target, report);
    const std::int64_t size = lock.databaseBytes();
    image.setSize(size);
    unsigned char* bytes = image.writeAt(0, size);
    std::optional<Target> second;
    std::optional<ReadLock> secondLock;
    try {
        second.emplace(secondConnection);  // its statements read the schema, under the lock
        secondLock.emplace(*second, report);
    } catch (const sqlite::Error&) {
        // Refused: the first connection reads it all.
    }
    if (!secondLock || secondLock->databaseBytes() != size) {
        target.read(bytes, 0, size);
        return;
    }
    const std::int64_t half = size / 2;
    std::exception_ptr upperFailed;
    std::thread upper([&] {
        try {
            second->read(bytes + half, half, size - half);
        } catch (...) {
            upperFailed = std::current_exception();
        }
    });
    try {
        target.read(bytes, 0, half);
    } catch (...) {
        upper.join();
        throw;
    }
    upper.join();
    if (upperFailed) std::rethrow_exception(upperFailed);
}

// A new in-memory database made of image, which it takes over, allowed to
// grow by growth bytes beyond it.
ConnectionHandle inMemory(FileImage& image, std::int64_t growth) {
    sqlite3* memory = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    ConnectionHandle connection(memory);
    if (rc != SQLITE_OK) throw sqlite::Error::fromConnection(memory, rc);
    sqlite3_extended_result_codes(memory, 1);
    const std::int64_t size = image.size();
    if (size == 0) return connection;
    // Freed by SQLite from here on, also when this fails.
    const std::int64_t capacity = image.capacity();
    const int loaded = sqlite3_deserialize(memory, "main", image.release(), size, capacity,
                                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (loaded != SQLITE_OK) throw sqlite::Error::fromConnection(memory, loaded);
    // An in-memory database stops growing at 1 GiB unless told otherwise.
    sqlite3_int64 largest = size + growth;
    sqlite3_file_control(memory, "main", SQLITE_FCNTL_SIZE_LIMIT, &largest);
    return connection;
}

}  // namespace

// A writer of a rollback-journal target changes the pages of its file in
// place, and nothing tells which ones afterwards: the journal that held
// their old content is gone with the commit, and the change counter says
// only that something changed. So a pass in pieces that a commit fell
// between cannot be mended page by page, only read again; and a writer
// that commits more often than a pass takes tears every pass. The copy then
// reads the whole file under one read lock, as fast as memory is copied:
// at once when the last pass's rate says that takes no longer than the
// budget, else after more passes in pieces, in case the writer pauses.
ConnectionHandle copyRollbackTarget(sqlite3* target, sqlite3* second, const Limits& limits, CopyReport& report) {
    report = CopyReport{};
    Target file(target);
    FileImage image;
    std::int64_t fileBytes = ReadLock(file, report).databaseBytes();
    bool whole = false;
    while (!whole && report.passesInPieces < limits.copyPassesInPieces) {
        image.makeRoomFor(fileBytes);
        ++report.passesInPieces;
        const Pass pass = readInPieces(file, image, limits.copyPieceBytes, report);
        whole = pass.whole;
        fileBytes = pass.fileBytes;
        if (!whole && pass.readsWholeFileWithin(limits.longestCopyHold)) break;
    }
    if (!whole) {
        image.touchUpTo(fileBytes);
        report.finishedUnderOneLock = true;
        readUnderOneLock(file, second, image, report);
    }
    return inMemory(image, limits.largestCopy);
}

}  // namespace velmarin::preview
