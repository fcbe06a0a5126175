#include "support/faulty_disk.hpp"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace velmarin::testing {
namespace {

constexpr const char* kVfsName = "velmarin-faulty-disk";

// Which call fails, shared by every file opened through the VFS.
struct Plan {
    std::mutex mutex;
    bool counting = false;                 // guarded by mutex
    std::size_t calls = 0;                 // guarded by mutex
    std::size_t failAt = 0;                // guarded by mutex; 0 fails none
    DiskFault fault = DiskFault::IoError;  // guarded by mutex
    bool failed = false;                   // guarded by mutex
    bool holdingReads = false;             // guarded by mutex
    std::thread::id freeReader;            // guarded by mutex
    std::size_t readsHeld = 0;             // guarded by mutex; reads waiting now
    std::condition_variable readsChanged;
};

Plan& plan() {
    static Plan instance;
    return instance;
}

// Counts one call; answers the error it must fail with, or SQLITE_OK to let
// it through. ioErrorCode is the extended code the default VFS itself
// answers when that method fails.
int countCall(int ioErrorCode) {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    if (!p.counting) return SQLITE_OK;
    if (++p.calls != p.failAt) return SQLITE_OK;
    p.failed = true;
    return p.fault == DiskFault::DiskFull ? SQLITE_FULL : ioErrorCode;
}

// A file of the VFS: the default VFS's file lies in the same allocation,
// right after it.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

sqlite3_vfs* realVfsOf(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// The file methods: the four that can fail, and the rest passed through.

int faultyWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (int rc = countCall(SQLITE_IOERR_WRITE); rc != SQLITE_OK) return rc;
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int faultySync(sqlite3_file* file, int flags) {
    if (int rc = countCall(SQLITE_IOERR_FSYNC); rc != SQLITE_OK) return rc;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int faultyTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (int rc = countCall(SQLITE_IOERR_TRUNCATE); rc != SQLITE_OK) return rc;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int faultyLock(sqlite3_file* file, int level) {
    if (int rc = countCall(SQLITE_IOERR_LOCK); rc != SQLITE_OK) return rc;
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int passClose(sqlite3_file* file) {
    return realOf(file)->pMethods->xClose(realOf(file));
}

// A read waits while reads are held and its thread is not the free one.
void waitWhileReadsHeld() {
    Plan& p = plan();
    std::unique_lock lock(p.mutex);
    if (!p.holdingReads || std::this_thread::get_id() == p.freeReader) return;
    ++p.readsHeld;
    p.readsChanged.notify_all();
    p.readsChanged.wait(lock, [&] { return !p.holdingReads; });
    --p.readsHeld;
}

int heldRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    waitWhileReadsHeld();
    return realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
}

int passFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int passUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int passCheckReservedLock(sqlite3_file* file, int* reserved) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}

int passFileControl(sqlite3_file* file, int op, void* argument) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

int passSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int passDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int passShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, mapped);
}

int passShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void passShmBarrier(sqlite3_file* file) {
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int passShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int passFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page) {
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, page);
}

int passUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// Version 3, as the default Unix VFS's own files: the WAL's shared memory
// and memory-mapped reads pass through.
const sqlite3_io_methods kFileMethods = {
    3,
    passClose,
    heldRead,
    faultyWrite,
    faultyTruncate,
    faultySync,
    passFileSize,
    faultyLock,
    passUnlock,
    passCheckReservedLock,
    passFileControl,
    passSectorSize,
    passDeviceCharacteristics,
    passShmMap,
    passShmLock,
    passShmBarrier,
    passShmUnmap,
    passFetch,
    passUnfetch,
};

// The VFS methods: opening wraps the default VFS's file, the rest pass
// through.

int faultyOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* faulty = reinterpret_cast<FaultyFile*>(file);
    faulty->base.pMethods = nullptr;
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    int rc = realVfsOf(vfs)->xOpen(realVfsOf(vfs), name, faulty->real, flags, outFlags);
    // SQLite closes a file whose open failed only when it has methods; the
    // wrapper has them exactly when the default VFS's file has.
    if (faulty->real->pMethods != nullptr) faulty->base.pMethods = &kFileMethods;
    return rc;
}

int passDelete(sqlite3_vfs* vfs, const char* name, int syncDirectory) {
    return realVfsOf(vfs)->xDelete(realVfsOf(vfs), name, syncDirectory);
}

int passAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return realVfsOf(vfs)->xAccess(realVfsOf(vfs), name, flags, result);
}

int passFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return realVfsOf(vfs)->xFullPathname(realVfsOf(vfs), name, size, out);
}

void* passDlOpen(sqlite3_vfs* vfs, const char* name) {
    return realVfsOf(vfs)->xDlOpen(realVfsOf(vfs), name);
}

void passDlError(sqlite3_vfs* vfs, int size, char* message) {
    realVfsOf(vfs)->xDlError(realVfsOf(vfs), size, message);
}

void (*passDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))() {
    return realVfsOf(vfs)->xDlSym(realVfsOf(vfs), library, symbol);
}

void passDlClose(sqlite3_vfs* vfs, void* library) {
    realVfsOf(vfs)->xDlClose(realVfsOf(vfs), library);
}

int passRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return realVfsOf(vfs)->xRandomness(realVfsOf(vfs), size, out);
}

int passSleep(sqlite3_vfs* vfs, int microseconds) {
    return realVfsOf(vfs)->xSleep(realVfsOf(vfs), microseconds);
}

int passCurrentTime(sqlite3_vfs* vfs, double* now) {
    return realVfsOf(vfs)->xCurrentTime(realVfsOf(vfs), now);
}

int passGetLastError(sqlite3_vfs* vfs, int size, char* message) {
    return realVfsOf(vfs)->xGetLastError(realVfsOf(vfs), size, message);
}

int passCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return realVfsOf(vfs)->xCurrentTimeInt64(realVfsOf(vfs), now);
}

// Registers the VFS once, over the default VFS of the moment.
void registerVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK) throw std::runtime_error("SQLite cannot be initialised");
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (real == nullptr || real->iVersion < 2) throw std::runtime_error("no default SQLite VFS to wrap");
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = kVfsName;
        vfs.pAppData = real;
        vfs.xOpen = faultyOpen;
        vfs.xDelete = passDelete;
        vfs.xAccess = passAccess;
        vfs.xFullPathname = passFullPathname;
        vfs.xDlOpen = passDlOpen;
        vfs.xDlError = passDlError;
        vfs.xDlSym = passDlSym;
        vfs.xDlClose = passDlClose;
        vfs.xRandomness = passRandomness;
        vfs.xSleep = passSleep;
        vfs.xCurrentTime = passCurrentTime;
        vfs.xGetLastError = passGetLastError;
        vfs.xCurrentTimeInt64 = passCurrentTimeInt64;
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) throw std::runtime_error("cannot register the faulty VFS");
    });
}

}  // namespace

std::ostream& operator<<(std::ostream& out, DiskFault fault) {
    return out << (fault == DiskFault::DiskFull ? "DiskFull" : "IoError");
}

FaultyDisk::FaultyDisk() {
    registerVfs();
    stop();
}

FaultyDisk::~FaultyDisk() {
    stop();
    letReadsGo();
}

std::string FaultyDisk::uriOf(const std::string& path) {
    // The characters a URI path keeps as they are; every other byte is
    // written %XX.
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?vfs=" + kVfsName;
}

void FaultyDisk::count() {
    failCall(0, DiskFault::IoError);
}

void FaultyDisk::failCall(std::size_t n, DiskFault fault) {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    p.counting = true;
    p.calls = 0;
    p.failAt = n;
    p.fault = fault;
    p.failed = false;
}

void FaultyDisk::stop() {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    p.counting = false;
    p.failAt = 0;
}

void FaultyDisk::holdReadsBut(std::thread::id free) {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    p.holdingReads = true;
    p.freeReader = free;
}

bool FaultyDisk::waitUntilReadHeld(std::chrono::milliseconds timeout) {
    Plan& p = plan();
    std::unique_lock lock(p.mutex);
    return p.readsChanged.wait_for(lock, timeout, [&] { return p.readsHeld > 0; });
}

void FaultyDisk::letReadsGo() {
    Plan& p = plan();
    {
        std::lock_guard lock(p.mutex);
        p.holdingReads = false;
    }
    p.readsChanged.notify_all();
}

std::size_t FaultyDisk::calls() const {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    return p.calls;
}

bool FaultyDisk::failed() const {
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    return p.failed;
}

}  // namespace velmarin::testing
