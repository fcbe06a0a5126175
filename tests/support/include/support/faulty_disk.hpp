#pragma once
// A SQLite VFS over the system's default one that counts the calls with
// which SQLite changes the disk or takes a file lock (xWrite, xSync,
// xTruncate and xLock, on every file opened through it: the database, its
// journal and its WAL) and can make exactly one of them fail, as a failing
// or full disk would. Every later call goes through again, so what is
// checked is how SQLite and the code above it recover from one failure.
//
// It can also hold back the reads (xRead) of every thread but one, until
// they are let go: a scan on a thread of its own is then stopped at its
// next read, however fast it would otherwise end.
//
// Only connections opened with uriOf(path) use it; a plain open of the same
// file goes to the default VFS, unseen and never failed. The counter is
// process-wide, as SQLite's VFSs are.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <thread>

namespace velmarin::testing {

// The error a failed call answers.
enum class DiskFault {
    IoError,   // SQLITE_IOERR, with the extended code of the failing method
    DiskFull,  // SQLITE_FULL
};

std::ostream& operator<<(std::ostream& out, DiskFault fault);

class FaultyDisk {
public:
    // Registers the VFS on first use (never as the default) and stops
    // counting.
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // A "file:" URI naming path and this VFS, for sqlite3_open_v2 with
    // SQLITE_OPEN_URI.
    static std::string uriOf(const std::string& path);

    // Counts the calls from zero on, failing none.
    void count();
    // Counts the calls from zero on; call number n (the first is 1) fails
    // with fault, and every other goes through.
    void failCall(std::size_t n, DiskFault fault);
    // Stops counting and failing.
    void stop();

    // Holds every read of a thread other than free until letReadsGo();
    // waitUntilReadHeld waits until one is held, false when timeout passed
    // first.
    void holdReadsBut(std::thread::id free);
    bool waitUntilReadHeld(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void letReadsGo();

    // Calls counted since count() or failCall().
    std::size_t calls() const;
    // Whether the call chosen by failCall() has been made, and failed.
    bool failed() const;
};

}  // namespace velmarin::testing
