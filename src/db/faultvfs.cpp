/*
 * Passes SQLite's file work on to the platform's default VFS, counts the writes, truncates and
 * syncs on the way, and fails the ones a test has chosen. install() fills two tables of function
 * pointers and registers them; vOpen() then sets a wrapper in front of each real file, and the f
 * functions reach the real file through it. fWrite(), fTruncate() and fSync() ask injected()
 * before anything else. What injected() decides by is kept in globals set by arm(), so all files
 * opened through this VFS share one count.
 */
#include "db/faultvfs.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace db::faultvfs {
namespace {

// Null until the first install(), which also makes it the sign that the two tables below are
// filled.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
int g_count = 0;
int g_failAt = 0;   // 0: disarmed
bool g_persistent = true;
bool g_fired = false;
Fault g_fault = Fault::IoError;

// base must stay the first member: SQLite knows the file by the address of base, and real() casts
// that address back to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;   // lives right behind this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// The error the next write-like operation reports, or SQLITE_OK to let it through.
int injected(int ioerr)
{
    // Counted before the armed check, so a run with nothing armed still tells through operations()
    // how many steps a sweep has to try.
    ++g_count;
    if (g_failAt <= 0) return SQLITE_OK;
    // With g_failAt at 3, operations 1 and 2 pass and 3 fails; operation 4 fails too when the
    // fault is persistent and passes when it is transient.
    if (g_count < g_failAt || (!g_persistent && g_count > g_failAt)) return SQLITE_OK;
    g_fired = true;
    // A full disk gives the same code for all three operations, while an I/O error keeps the
    // extended code the caller passed in.
    return g_fault == Fault::DiskFull ? SQLITE_FULL : ioerr;
}

int fClose(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    // A real file without methods was not opened, so there is nothing to close.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
// Reads go straight through: they are neither counted nor failed.
int fRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int fWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    // The fault is reported before the real call, so a failed write leaves the real file untouched
    // rather than half written.
    if (const int rc = injected(SQLITE_IOERR_WRITE)) return rc;
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (const int rc = injected(SQLITE_IOERR_TRUNCATE)) return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fSync(sqlite3_file* f, int flags)
{
    // Counted, not done: the tests fail disks, they cut no power, and a real sync per write
    // would make the sweep crawl.
    (void)f;
    (void)flags;
    return injected(SQLITE_IOERR_FSYNC);
}
int fFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int fLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int fUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int fCheckReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int fSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The shared memory of WAL mode is the real file's own. SQLite changes it in place, so those
// changes are not part of the count.
int fShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** pp) { return real(f)->pMethods->xShmMap(real(f), i, sz, ext, pp); }
int fShmLock(sqlite3_file* f, int off, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), off, n, flags); }
void fShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
// No memory mapping: every change must pass through fWrite to be counted.
int fFetch(sqlite3_file*, sqlite3_int64, int, void** pp) { *pp = nullptr; return SQLITE_OK; }
// fFetch() hands out no pages, so there is nothing to give back; SQLite falls back on fRead() when
// it gets a null page.
int fUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // file + 1 is the first byte behind the wrapper; install() asks SQLite for that room through
    // szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared first, so that a real open which gives up early leaves a null here for the test
    // below.
    file->real->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Following the real
    // file's pMethods, and not rc, lets such a close reach the real file.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}
// The real functions get g_real, their own VFS, and not the wrapper they were called through.
// Deletes are not counted.
int vDelete(sqlite3_vfs*, const char* n, int sync) { return g_real->xDelete(g_real, n, sync); }
int vAccess(sqlite3_vfs*, const char* n, int flags, int* out) { return g_real->xAccess(g_real, n, flags, out); }
int vFullPathname(sqlite3_vfs*, const char* n, int size, char* out) { return g_real->xFullPathname(g_real, n, size, out); }
void* vDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void vDlError(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void vDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int vSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

} // namespace

void install(bool makeDefault)
{
    // Done once only: after a call with makeDefault, sqlite3_vfs_find(nullptr) could answer this
    // very VFS, which would then forward to itself without end.
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        std::memset(&g_methods, 0, sizeof g_methods);
        // Version 3 tells SQLite that the shared memory and fetch entries are present.
        g_methods.iVersion = 3;
        g_methods.xClose = fClose;
        g_methods.xRead = fRead;
        g_methods.xWrite = fWrite;
        g_methods.xTruncate = fTruncate;
        g_methods.xSync = fSync;
        g_methods.xFileSize = fFileSize;
        g_methods.xLock = fLock;
        g_methods.xUnlock = fUnlock;
        g_methods.xCheckReservedLock = fCheckReserved;
        g_methods.xFileControl = fFileControl;
        g_methods.xSectorSize = fSectorSize;
        g_methods.xDeviceCharacteristics = fDevice;
        g_methods.xShmMap = fShmMap;
        g_methods.xShmLock = fShmLock;
        g_methods.xShmBarrier = fShmBarrier;
        g_methods.xShmUnmap = fShmUnmap;
        g_methods.xFetch = fFetch;
        g_methods.xUnfetch = fUnfetch;

        std::memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
        // SQLite allocates this many bytes per open file: with a 16-byte File and a real file of
        // 120 bytes, 136.
        g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = kName;
        g_vfs.xOpen = vOpen;
        g_vfs.xDelete = vDelete;
        g_vfs.xAccess = vAccess;
        g_vfs.xFullPathname = vFullPathname;
        g_vfs.xDlOpen = vDlOpen;
        g_vfs.xDlError = vDlError;
        g_vfs.xDlSym = vDlSym;
        g_vfs.xDlClose = vDlClose;
        g_vfs.xRandomness = vRandomness;
        g_vfs.xSleep = vSleep;
        g_vfs.xCurrentTime = vCurrentTime;
        g_vfs.xGetLastError = vGetLastError;
        g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    }
    // Outside the block above, since registering the same VFS again is allowed and is how it can
    // become the default later.
    sqlite3_vfs_register(&g_vfs, makeDefault ? 1 : 0);
}

void arm(int k, Fault fault, bool persistent)
{
    // Counting restarts, so k is relative to this call; a k of 0 counts without failing.
    g_count = 0;
    g_failAt = k;
    g_fault = fault;
    g_persistent = persistent;
    g_fired = false;
}

// The count is lost here, so read operations() first; fired() keeps its answer until the next
// arm().
void disarm() { g_failAt = 0; g_count = 0; }
int operations() { return g_count; }
bool fired() { return g_fired; }

} // namespace db::faultvfs
