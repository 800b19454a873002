#include "platform/services/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/services/browser.h"
#include "platform/services/wall_clock.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Another process holding the store's write lock: a frame's commit does not wait (it is retried
// next frame), opening and the last commit before closing wait this long.
constexpr int kOpenBusyMs = 1000;
constexpr int kCloseBusyMs = 3000;

// Failures that mean the file can be read but not written: a read-only folder (no "-shm" file can
// be made next to a WAL store), a read-only file, a read-only mount.
bool IsCannotWrite(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// A file name as an SQLite URI ("file:" + the path with the URI's special characters escaped).
std::string FileUri(const fs::path& file) {
  std::string uri = "file:";
  for (char c : fs::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri;
}

// Failures that a full disk gives (no room to grow the journal or the shared-memory file): the
// file can be read, and writing may work again once there is room.
bool IsOutOfRoom(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// A store that could not be written at open is tried again once in so many commits.
constexpr int kReopenEveryCommits = 120;

bool IsNotADatabase(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement to its end; `firstText` receives column 0 of the first row, when asked for.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstText) {
      const auto* text = sqlite3_column_text(stmt, 0);
      *firstText = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Steps a prepared statement once and makes it ready for the next use.
int StepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

std::string CorruptStamp() {
  const std::time_t secs = std::chrono::floor<std::chrono::seconds>(WallClock::Get().Now()).time_since_epoch().count();
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

PrefsStore::~PrefsStore() { Close(); }

bool PrefsStore::Open(const fs::path& file) {
  Close();
  file_ = file;
  std::string why;
  OpenResult result = TryOpen(why);
  if (result == OpenResult::NotADatabase) {
    if (!MoveAside(why)) return false;
    result = TryOpen(why);
  }
  if (result == OpenResult::Failed && IsCannotWrite(openRc_)) {
    std::string readWhy;
    if (OpenReadOnly(readWhy)) {
      Log::Error(
          "prefs store: {} cannot be written ({}); the saved profile is read, but changes made in this run "
          "will not be kept",
          file_.string(), why);
      return true;
    }
  }
  if (result == OpenResult::Failed && IsOutOfRoom(openRc_)) {
    // A full disk: the saved profile is still read, and what this run earns is kept in memory and
    // written as soon as the file can be written again.
    reopenForWrites_ = true;
    std::string readWhy;
    const bool read = OpenReadOnly(readWhy);
    Log::Error("prefs store: {} cannot be written ({}); {}progress cannot be saved for now, and writing is tried again",
               file_.string(), why, read ? "the saved profile is read, but " : "");
    return read;
  }
  if (result != OpenResult::Ok) {
    Log::Error("prefs store: cannot open {}: {}; changes of this run are kept in memory only", file_.string(), why);
    return false;
  }
  return true;
}

bool PrefsStore::ReopenForWrites() {
  if (!reopenForWrites_ || ++commitsSinceReopen_ < kReopenEveryCommits) return false;
  commitsSinceReopen_ = 0;
  // What the game holds now (the saved profile and this run's changes) is what counts: opening
  // must not replace it with the file's rows.
  KeyMap<Value> held = std::move(cache_);
  std::string why;
  const OpenResult result = TryOpen(why);
  cache_ = std::move(held);
  if (result != OpenResult::Ok) return false;
  reopenForWrites_ = false;
  readOnly_ = false;
  Log::Info("prefs store: {} can be written again", file_.string());
  return true;
}

bool PrefsStore::OpenReadOnly(std::string& why) {
  // Plain read-only first: it sees a journal left by a crash. When not even the "-shm" file can be
  // made, the file alone is read as it is (any journal left beside it is then not applied).
  const std::string uris[] = {FileUri(file_) + "?mode=ro", FileUri(file_) + "?immutable=1"};
  for (const std::string& uri : uris) {
    int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = LoadRows();
    if (rc != SQLITE_OK) why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseHandle();  // nothing is ever written in this mode
    if (rc == SQLITE_OK) {
      readOnly_ = true;
      return true;
    }
    cache_.clear();
  }
  return false;
}

PrefsStore::OpenResult PrefsStore::TryOpen(std::string& why) {
  const auto fail = [&](int rc) {
    openRc_ = rc;
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseHandle();
    cache_.clear();
    return IsNotADatabase(rc) ? OpenResult::NotADatabase : OpenResult::Failed;
  };

  // A store that is not there yet (first launch) holds nothing that a crash could lose.
  std::error_code sizeError;
  std::filesystem::path wal = file_;
  wal += "-wal";
  const bool fresh =
      (!std::filesystem::exists(file_, sizeError) || std::filesystem::file_size(file_, sizeError) == 0) &&
      !std::filesystem::exists(wal, sizeError);
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  // SQLite falls back to reading a file it may not write; every commit would then fail.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    fail(SQLITE_READONLY);
    why = "the file is read-only";
    return OpenResult::Failed;
  }
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  // Until the file has passed its checks, closing must neither checkpoint a WAL file into it nor
  // delete that WAL: a damaged file is moved aside together with its journal, as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string check;
  if ((rc = Run(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    why = "integrity check: " + check;
    CloseHandle();
    return OpenResult::NotADatabase;
  }
  // NORMAL in WAL mode syncs only at checkpoints: a commit per frame stays cheap, and a crash can
  // lose the last commits but never corrupts the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // The switch of a new, empty file to WAL goes through a rollback journal: with its syncs (four
  // of them with the directory's) a first launch paid for nothing. A crash in the switch leaves
  // an empty store at worst. The table is then made in one synced WAL transaction.
  if (fresh && (rc = Run(db_, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
  if ((rc = Run(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if ((rc = Run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  if ((rc = Run(db_, kSchema)) != SQLITE_OK) return fail(rc);

  if ((rc = LoadRows()) != SQLITE_OK) {
    // A "prefs" table of another shape: this file is not one of ours.
    if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_NOTADB;
    return fail(rc);
  }

  const auto prepare = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
  };
  // IMMEDIATE takes the write lock at once, where a busy wait applies; a deferred transaction
  // could find another writer's commit at its first write and fail without waiting.
  if ((rc = prepare("BEGIN IMMEDIATE", &begin_)) != SQLITE_OK || (rc = prepare("COMMIT", &commit_)) != SQLITE_OK ||
      (rc = prepare("ROLLBACK", &rollback_)) != SQLITE_OK ||
      (rc = prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                    &upsert_)) != SQLITE_OK ||
      (rc = prepare("DELETE FROM prefs WHERE key = ?1", &erase_)) != SQLITE_OK ||
      (rc = prepare("DELETE FROM prefs", &eraseAll_)) != SQLITE_OK)
    return fail(rc);
  sqlite3_busy_timeout(db_, 0);
  return OpenResult::Ok;
}

int PrefsStore::LoadRows() {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(k ? k : "", size_t(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_int(select, 1)) {
      case int(PrefType::Int): {
        // A value written by something else may not fit: it reads as the nearest one that does,
        // never as the low bits that happen to be left (2^63-1 as -1, 2^32+500 as 500).
        const sqlite3_int64 wide = sqlite3_column_int64(select, 2);
        const auto fitted = int32_t(
            std::clamp<sqlite3_int64>(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        if (fitted != wide)
          Log::Warning("prefs store: key \"{}\" in {} holds {}, beyond a 32-bit integer; read as {}", key,
                       file_.string(), wide, fitted);
        cache_.emplace(std::move(key), Value(std::in_place_type<int32_t>, fitted));
        break;
      }
      case int(PrefType::Float): {
        // SQLite keeps a NaN as NULL.
        const float f = sqlite3_column_type(select, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                      : float(sqlite3_column_double(select, 2));
        cache_.emplace(std::move(key), Value(std::in_place_type<float>, f));
        break;
      }
      case int(PrefType::String): {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        cache_.emplace(std::move(key),
                       Value(std::in_place_type<std::string>, v ? v : "", size_t(sqlite3_column_bytes(select, 2))));
        break;
      }
      default: Log::Warning("prefs store: key \"{}\" in {} has an unknown value type; ignored", key, file_.string());
    }
  }
  sqlite3_finalize(select);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PrefsStore::MoveAside(const std::string& why) {
  CloseHandle();
  const std::string base = file_.string() + ".corrupt-" + CorruptStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec) || fs::exists(aside + "-shm", ec); ++n)
    aside = base + "." + std::to_string(n);

  fs::rename(file_, aside, ec);
  if (ec) {
    Log::Error("prefs store: {} is not a readable database ({}), and moving it to {} failed: {}", file_.string(), why,
               aside, ec.message());
    return false;
  }
  // The journal files belong to the damaged file; left in place they would be applied to the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path from = file_.string() + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) Log::Error("prefs store: moving {} to {} failed: {}", from.string(), aside + suffix, ec.message());
  }
  Log::Error("prefs store: {} is not a readable database ({}); moved it to {} and started a fresh store",
             file_.string(), why, aside);
  return true;
}

void PrefsStore::CloseHandle() {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PrefsStore::Close() {
  if (db_) sqlite3_busy_timeout(db_, kCloseBusyMs);  // the last chance to write: wait for another holder
  if (db_ && !Commit())
    Log::Error("prefs store: {} changes could not be written to {} before closing", pending_.size() + (wipe_ ? 1 : 0),
               file_.string());
  Abandon();
}

void PrefsStore::Abandon() {
  CloseHandle();
  cache_.clear();
  pending_.clear();
  wipe_ = false;
  commitFailing_ = false;
  readOnly_ = false;
  reopenForWrites_ = false;
  commitsSinceReopen_ = 0;
}

template <typename T>
const T* PrefsStore::Find(std::string_view key) const {
  const auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PrefsStore::GetInt(std::string_view key, int def) const {
  const auto* v = Find<int32_t>(key);
  return v ? *v : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) const {
  const auto* v = Find<float>(key);
  return v ? *v : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string def) const {
  const auto* v = Find<std::string>(key);
  return v ? *v : def;
}

bool PrefsStore::Has(std::string_view key) const { return cache_.find(key) != cache_.end(); }

std::optional<PrefType> PrefsStore::TypeOf(std::string_view key) const {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return PrefType(it->second.index());
}

void PrefsStore::Put(std::string_view key, Value value) {
  if (auto it = cache_.find(key); it != cache_.end())
    it->second = value;
  else
    cache_.emplace(std::string(key), value);
  if (auto it = pending_.find(key); it != pending_.end())
    it->second = std::move(value);
  else
    pending_.emplace(std::string(key), std::move(value));
}

void PrefsStore::SetInt(std::string_view key, int value) { Put(key, Value(std::in_place_type<int32_t>, value)); }

void PrefsStore::SetFloat(std::string_view key, float value) { Put(key, Value(std::in_place_type<float>, value)); }

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, Value(std::in_place_type<std::string>, value));
}

void PrefsStore::Delete(std::string_view key) {
  const auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (auto p = pending_.find(key); p != pending_.end())
    p->second.reset();
  else
    pending_.emplace(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
  cache_.clear();
  pending_.clear();
  wipe_ = true;
}

bool PrefsStore::Commit() {
  if (!HasPending()) return true;
  if (!db_ && !ReopenForWrites()) return false;

  const auto fail = [&](const char* step) {
    const std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
    if (!commitFailing_)
      Log::Error("prefs store: writing to {} failed at {} ({}); {} changes are kept for the next try", file_.string(),
                 step, why, pending_.size() + (wipe_ ? 1 : 0));
    commitFailing_ = true;
    return false;
  };

  if (StepOnce(begin_) != SQLITE_DONE) return fail("begin");
  if (wipe_ && StepOnce(eraseAll_) != SQLITE_DONE) return fail("delete all");
  for (const auto& [key, change] : pending_) {
    sqlite3_stmt* stmt = change ? upsert_ : erase_;
    sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (change) {
      sqlite3_bind_int(stmt, 2, int(change->index()));
      if (const auto* i = std::get_if<int32_t>(&*change))
        sqlite3_bind_int(stmt, 3, *i);
      else if (const auto* f = std::get_if<float>(&*change))
        sqlite3_bind_double(stmt, 3, *f);
      else {
        const auto& s = std::get<std::string>(*change);
        sqlite3_bind_text(stmt, 3, s.data(), int(s.size()), SQLITE_STATIC);
      }
    }
    if (StepOnce(stmt) != SQLITE_DONE) return fail(change ? "write" : "delete");
  }
  if (StepOnce(commit_) != SQLITE_DONE) return fail("commit");

  pending_.clear();
  wipe_ = false;
#ifdef __EMSCRIPTEN__
  // In a browser the file lives in memory until the page writes it to IndexedDB.
  browser::PersistDataFolder();
#endif
  if (commitFailing_) Log::Info("prefs store: writing to {} works again", file_.string());
  commitFailing_ = false;
  return true;
}

}  // namespace platform
