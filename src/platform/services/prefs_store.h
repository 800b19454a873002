// The persistent key-value store: string keys with 32-bit integer, float or string values, kept in
// one SQLite file. Reads come from an in-memory copy of the whole table; writes change that copy at
// once and are written to the file together by Commit, which the engine calls at the end of every
// frame, so a crash loses at most the current frame and never leaves a half-written profile.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

enum class PrefType { Int, Float, String };

class PrefsStore {
 public:
  PrefsStore() = default;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;
  ~PrefsStore();

  // Opens (or creates) the store file and loads it. A file that is not a readable database is
  // moved aside to "<name>.corrupt-<YYYYMMDD-HHMMSS>" and a fresh store starts. A file that can be
  // read but not written (a read-only folder) is read, and the log says that changes will not be
  // kept. A file that cannot be written for want of room (a full disk) is read the same way, and
  // the store keeps trying to open it for writing, so that this run's changes reach it once there
  // is room. False when no file could be opened at all; the store then still works, in memory
  // only, and logs why.
  bool Open(const std::filesystem::path& file);
  // Commits what is pending, then closes.
  void Close();
  // Closes without writing what is pending, as a crash would.
  void Abandon();
  bool IsOpen() const { return db_ != nullptr; }
  // Read from a file that cannot be written: nothing of this run reaches the file.
  bool IsReadOnly() const { return readOnly_; }
  // Changes reach the file (now, or at the next commit that succeeds); false while they are kept
  // in memory only.
  bool CanSave() const { return db_ != nullptr; }
  const std::filesystem::path& File() const { return file_; }

  // A key that is absent or holds another type reads as the default.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  std::string GetString(std::string_view key, std::string def = "") const;
  bool Has(std::string_view key) const;
  std::optional<PrefType> TypeOf(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void Delete(std::string_view key);
  void DeleteAll();

  // Writes every change since the last successful commit in one transaction. On failure the
  // changes stay pending for the next call. True when nothing is left pending.
  bool Commit();
  bool HasPending() const { return wipe_ || !pending_.empty(); }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <typename T>
  using KeyMap = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

  enum class OpenResult { Ok, NotADatabase, Failed };

  OpenResult TryOpen(std::string& why);
  bool OpenReadOnly(std::string& why);
  // Tries, once in a while, to open for writing a store that a full disk kept read-only.
  bool ReopenForWrites();
  // Reads the whole table into the cache; an SQLite result code.
  int LoadRows();
  bool MoveAside(const std::string& why);
  void CloseHandle();
  void Put(std::string_view key, Value value);
  template <typename T>
  const T* Find(std::string_view key) const;

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;

  KeyMap<Value> cache_;
  // Latest change per key since the last commit; nullopt is a deletion. `wipe_` means DeleteAll
  // came first, so the table is emptied before these are applied.
  KeyMap<std::optional<Value>> pending_;
  bool wipe_ = false;
  // A failing commit is retried every frame; it is logged once until one succeeds again.
  bool commitFailing_ = false;
  bool readOnly_ = false;
  bool reopenForWrites_ = false;
  int commitsSinceReopen_ = 0;
  int openRc_ = 0;  // the result code of the last failed open step
};

}  // namespace platform
