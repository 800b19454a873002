// A disk that fills up on demand: the default SQLite VFS with writes that fail with SQLITE_FULL,
// and shared memory that cannot grow, while `FaultVfs::diskFull` is set; and a count of the file
// syncs asked for (each is an fdatasync, and on a newly made file one more for its folder).
// Installed as the default VFS for the lifetime of the object.
#pragma once

#include <sqlite3.h>

namespace sbtest {

class FaultVfs {
 public:
  static inline bool diskFull = false;
  static inline int syncs = 0;

  FaultVfs() {
    syncs = 0;
    real() = sqlite3_vfs_find(nullptr);
    vfs_ = *real();
    vfs_.zName = "faults";
    vfs_.szOsFile = int(sizeof(File)) + real()->szOsFile;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, /*makeDefault=*/1);
  }
  ~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real(), 1);
    diskFull = false;
  }
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

 private:
  struct File {
    // Must stay the first member: SQLite's file pointer is cast straight to File.
    sqlite3_file base;
    sqlite3_file* real;  // allocated right after this struct
  };
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), p, n, o); }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    return diskFull ? SQLITE_FULL : R(f)->pMethods->xWrite(R(f), p, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); }
  static int Sync(sqlite3_file* f, int flags) {
    ++syncs;
    return R(f)->pMethods->xSync(R(f), flags);
  }
  static int Size(sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); }
  static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
  static int Check(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
  static int Control(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
  static int Sector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
  static int Caps(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
  // A full disk cannot grow the shared-memory file either, as a reopened WAL store needs to.
  static int ShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    const int rc = R(f)->pMethods->xShmMap(R(f), i, sz, diskFull ? 0 : ext, p);
    return diskFull && ext && rc == SQLITE_OK && !*p ? SQLITE_IOERR_SHMSIZE : rc;
  }
  static int ShmLock(sqlite3_file* f, int o, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), o, n, flags); }
  static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
  static int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    static const sqlite3_io_methods methods = {3,       Close,      Read,     Write,   Truncate, Sync, Size,
                                               Lock,    Unlock,     Check,    Control, Sector,   Caps, ShmMap,
                                               ShmLock, ShmBarrier, ShmUnmap, Fetch,   Unfetch};
    auto* ff = reinterpret_cast<File*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    const int rc = real()->xOpen(real(), name, ff->real, flags, outFlags);
    // Without methods SQLite does not close the file; with them, the real one must be open.
    ff->base.pMethods = ff->real->pMethods ? &methods : nullptr;
    return rc;
  }

  sqlite3_vfs vfs_;
};

}  // namespace sbtest
