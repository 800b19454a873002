/*
 * Exercises PrefsStore on real SQLite files in a temporary folder. Setters change the values in
 * memory at once, Commit writes the pending changes, Close commits what is left and Abandon drops
 * it. Tests therefore write, leave the store in one of these ways and open the file again to see
 * what reached the disk. Some go past the store with plain sqlite3 calls, to plant values, hold a
 * lock or inspect the file. A file that is no usable database is moved aside under a name made
 * from the clock, so those tests fix the shared WallClock.
 */
#include "platform/services/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <variant>

#include "platform/services/wall_clock.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using platform::PrefsStore;
using platform::PrefType;

namespace {

using sbtest::ReadFile;
using sbtest::WriteFile;

class PrefsStoreTest : public sbtest::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    file_ = dir_ / "prefs.db";
  }
  void TearDown() override {
    // The clock is shared by the whole process; a manual time left in place would leak into later
    // tests.
    platform::WallClock::Get().Reset();
    TempFolderTest::TearDown();
  }

  // Every file in the folder whose name starts with `prefix`.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to make them comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Only the path is set here; the file appears when a test opens a store or writes it.
  fs::path file_;
};

// One value to store under "k": a label, the writes that set it, and the value that must be read
// back.
struct TypedCase {
  const char* name;
  std::function<void(PrefsStore&)> set;
  std::variant<int, float, std::string> expected;  // in PrefType order
};

// Reads "k" as every type: the stored type gives the value, the others give their default.
void ExpectReads(const PrefsStore& store, const TypedCase& c) {
  SCOPED_TRACE(c.name);
  // get_if gives null for the alternatives not held, so exactly one of the three pointers is set.
  const auto* i = std::get_if<int>(&c.expected);
  const auto* f = std::get_if<float>(&c.expected);
  const auto* s = std::get_if<std::string>(&c.expected);
  EXPECT_TRUE(store.Has("k"));
  // The variant's index doubles as the type: 0 for int, 1 for float, 2 for string. Reordering
  // either the variant or the enum breaks this check.
  EXPECT_EQ(store.TypeOf("k"), PrefType(c.expected.index()));
  // None of the cases stores -7, -7.5 or "dflt", so a default cannot be mistaken for a stored
  // value.
  EXPECT_EQ(store.GetInt("k", -7), i ? *i : -7);
  EXPECT_EQ(store.GetFloat("k", -7.5f), f ? *f : -7.5f);
  EXPECT_EQ(store.GetString("k", "dflt"), s ? *s : "dflt");
}

TEST_F(PrefsStoreTest, TypedValuesReadBackBeforeAndAfterReopen) {
  // The length counts a, NUL, b and the two bytes of one UTF-8 letter; without it the string would
  // end after "a".
  const std::string withNul("a\0b\xc3\xa9", 5);
  const std::vector<TypedCase> cases = {
      {"int", [](PrefsStore& p) { p.SetInt("k", 42); }, 42},
      {"int min", [](PrefsStore& p) { p.SetInt("k", INT_MIN); }, INT_MIN},
      {"int max", [](PrefsStore& p) { p.SetInt("k", INT_MAX); }, INT_MAX},
      {"float", [](PrefsStore& p) { p.SetFloat("k", 0.1f); }, 0.1f},
      {"negative float", [](PrefsStore& p) { p.SetFloat("k", -1e30f); }, -1e30f},
      {"string", [](PrefsStore& p) { p.SetString("k", "2026-03-14T10:15:00"); }, std::string("2026-03-14T10:15:00")},
      {"empty string is a value", [](PrefsStore& p) { p.SetString("k", ""); }, std::string()},
      {"string with NUL and UTF-8", [&](PrefsStore& p) { p.SetString("k", withNul); }, withNul},
      {"type replaced by a later write",
       [](PrefsStore& p) {
         p.SetInt("k", 5);
         p.SetString("k", "five");
       },
       std::string("five")},
  };
  for (const auto& c : cases) {
    // The store of the previous round is already destroyed, so its file can go and "k" starts out
    // absent.
    fs::remove(file_);
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    c.set(store);
    // Reads the change while it is only pending; the same reads after the reopen show what the
    // file kept.
    ExpectReads(store, c);
    ASSERT_TRUE(store.Commit());
    // Abandon rather than Close, so that what is read next can only have been written by the
    // Commit above.
    store.Abandon();
    ASSERT_TRUE(store.Open(file_));
    ExpectReads(store, c);
  }
}

TEST_F(PrefsStoreTest, AbsentKeyReadsDefaults) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  EXPECT_FALSE(store.Has("EnergyPoints"));
  // An absent key has no type at all, and a read without a given default falls back to 0 or an
  // empty string.
  EXPECT_EQ(store.TypeOf("EnergyPoints"), std::nullopt);
  EXPECT_EQ(store.GetInt("EnergyPoints", 10), 10);
  EXPECT_EQ(store.GetInt("EnergyPoints"), 0);
  EXPECT_EQ(store.GetFloat("EnergyPoints", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("EnergyPoints"), "");
}

TEST_F(PrefsStoreTest, NanFloatSurvivesReopen) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  // SQLite turns a NaN bound as a floating-point value into NULL, so this value needs care to come
  // back as a Float. It is checked with isnan because NaN does not equal itself.
  store.SetFloat("k", std::numeric_limits<float>::quiet_NaN());
  store.Close();
  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.TypeOf("k"), PrefType::Float);
  EXPECT_TRUE(std::isnan(store.GetFloat("k", 1)));
}

// Integers written by something else that do not fit 32 bits read as the nearest value that does.
TEST_F(PrefsStoreTest, StoredIntegersBeyondThirtyTwoBitsReadAsTheNearestValue) {
  {
    // Opened and closed only so that the prefs table exists for the inserts below.
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
  }
  // Cutting to 32 bits would give plausible but wrong numbers: 4294967796 is 2^32 + 500 and would
  // read as 500. It must read as the largest int instead. "justOver" is one above that limit, and
  // "fits" is exactly the lowest int.
  struct Case {
    const char* key;
    const char* stored;
    int expected;
  } cases[] = {{"top", "9223372036854775807", std::numeric_limits<int>::max()},
               {"wrapsTo500", "4294967796", std::numeric_limits<int>::max()},
               {"bottom", "-9223372036854775808", std::numeric_limits<int>::min()},
               {"justOver", "2147483648", std::numeric_limits<int>::max()},
               {"fits", "-2147483648", std::numeric_limits<int>::min()}};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  for (const Case& c : cases) {
    // The columns are key, type and value; type 0 marks an integer.
    const std::string sql = std::string("INSERT INTO prefs VALUES ('") + c.key + "', 0, " + c.stored + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);
  platform::Log::Clear();
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  for (const Case& c : cases) EXPECT_EQ(store.GetInt(c.key), c.expected) << c.key << " = " << c.stored;
  int warnings = 0;
  // Each comparison adds 1 or 0. Four of the five values are out of range, while "fits" must not
  // raise a warning.
  for (const auto& l : platform::Log::Lines()) warnings += l.text.find("beyond a 32-bit integer") != std::string::npos;
  EXPECT_EQ(warnings, 4);
}

TEST_F(PrefsStoreTest, DeletesAreCommittedLikeWrites) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  store.SetInt("c", 3);
  ASSERT_TRUE(store.Commit());

  // Removes a key that is already in the file, whereas "c" below is changed and then deleted
  // within one frame.
  store.Delete("a");
  EXPECT_FALSE(store.Has("a"));
  store.SetInt("c", 30);
  store.Delete("c");  // the last change of a frame wins
  ASSERT_TRUE(store.Commit());
  store.Abandon();
  ASSERT_TRUE(store.Open(file_));
  EXPECT_FALSE(store.Has("a"));
  EXPECT_EQ(store.GetInt("b"), 2);
  EXPECT_FALSE(store.Has("c"));

  // The order must survive the commit: the wipe takes "b" away, but "d", set after it, has to
  // remain.
  store.DeleteAll();
  store.SetString("d", "after wipe");
  EXPECT_FALSE(store.Has("b"));
  ASSERT_TRUE(store.Commit());
  store.Abandon();
  ASSERT_TRUE(store.Open(file_));
  EXPECT_FALSE(store.Has("b"));
  EXPECT_EQ(store.GetString("d"), "after wipe");
}

TEST_F(PrefsStoreTest, CloseCommitsPendingChanges) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("coins", 250);
    store.Close();
  }
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.GetInt("coins"), 250);
}

TEST_F(PrefsStoreTest, AbandonKeepsOnlyCommittedFrames) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  store.SetInt("coins", 100);
  store.SetString("LastSavedTime", "2026-03-14T10:15:00");
  ASSERT_TRUE(store.Commit());
  // The uncommitted frame holds each kind of change: an overwritten value, a new key and a
  // deletion. Abandon must undo all three.
  store.SetInt("coins", 999);
  store.SetInt("cash", 5);
  store.Delete("LastSavedTime");
  store.Abandon();

  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.GetInt("coins"), 100);
  EXPECT_FALSE(store.Has("cash"));
  EXPECT_EQ(store.GetString("LastSavedTime"), "2026-03-14T10:15:00");
}

TEST_F(PrefsStoreTest, ProcessDyingMidFrameKeepsCommittedFrames) {
  // The child leaves without closing anything: the WAL file is left behind as after a real crash.
  EXPECT_EXIT(
      {
        PrefsStore store;
        if (!store.Open(file_)) std::_Exit(3);
        store.SetInt("coins", 100);
        if (!store.Commit()) std::_Exit(4);
        store.SetInt("coins", 999);
        store.SetInt("cash", 5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The block above ran in a child process, so this store has to recover the committed frame from
  // the files it left.
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.GetInt("coins"), 100);
  EXPECT_FALSE(store.Has("cash"));
}

TEST_F(PrefsStoreTest, FileUsesWriteAheadLog) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  // A second connection can ask for the mode because write-ahead logging is recorded in the
  // database file itself.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The statement goes first, since sqlite3_close refuses to close a connection with statements
  // still open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, FailedCommitKeepsChangesForTheNextTry) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Takes the write lock at once instead of at the first write. SQLite allows one writer at a
  // time, so the store's commits fail until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.SetInt("coins", 7);
  EXPECT_FALSE(store.Commit());
  // Fails a second time so that the count below can show a repeated failure being logged just
  // once.
  EXPECT_FALSE(store.Commit());
  EXPECT_TRUE(store.HasPending());
  EXPECT_EQ(store.GetInt("coins"), 7);
  EXPECT_EQ(std::count_if(platform::Log::Lines().begin(), platform::Log::Lines().end(),
                          [](const auto& l) { return l.level == platform::LogLevel::Error; }),
            1);
  EXPECT_TRUE(LoggedError(file_.string()));

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // No setter is called in between: the commit retries the change kept from the failed attempts.
  EXPECT_TRUE(store.Commit());
  EXPECT_FALSE(store.HasPending());
  store.Abandon();
  ASSERT_TRUE(store.Open(file_));
  EXPECT_EQ(store.GetInt("coins"), 7);
}

// Builds a real store file of several pages, then overwrites one page in the middle.
std::string DamagedDatabase(const fs::path& file) {
  {
    // The inner block ends the store, which brings the entries into the file before it is read
    // below.
    PrefsStore store;
    EXPECT_TRUE(store.Open(file));
    // 200 values of 100 bytes come to 20,000 bytes, more than the four pages of 4096 (16,384)
    // checked below.
    for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
  }
  std::string bytes = sbtest::ReadFile(file);
  EXPECT_GT(bytes.size(), 4096u * 4);
  // The fixed seed damages the file with the same bytes on each run.
  std::mt19937 rng(7);
  // Covers bytes 8192 to 12287, the third page. The header in the first page stays intact, so the
  // file still looks like a database and the damage has to be found further in.
  for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = char(rng());
  return bytes;
}

// Gives the same n bytes for the same n on each call, because the seed is fixed.
std::string RandomBytes(size_t n) {
  std::mt19937 rng(1234);
  std::string s(n, '\0');
  for (auto& c : s) c = char(rng());
  return s;
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    // A function rather than a finished string, because the damaged page case builds its database
    // at file_ and must do so after the folder has been emptied.
    std::function<std::string()> bytes;
  };
  const std::vector<Case> cases = {
      {"random bytes", [] { return RandomBytes(8192); }},
      {"text file", [] { return std::string("coins=100\ncash=5\n"); }},
      {"database header then garbage", [] { return std::string("SQLite format 3", 16) + RandomBytes(4080); }},
      {"damaged page", [&] { return DamagedDatabase(file_); }},
  };
  // With the clock held still the name of the moved file is known beforehand: 2026-03-14T10:15:00
  // becomes corrupt-20260314-101500.
  platform::WallClock::Get().UseManualTime(*platform::ParseLocalIso("2026-03-14T10:15:00"));
  const fs::path aside = dir_ / "prefs.db.corrupt-20260314-101500";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file moved aside in the previous round would otherwise hold the expected name, and this
    // round's would get another.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    const std::string original = c.bytes();
    WriteFile(file_, original);
    platform::Log::Clear();

    PrefsStore store;
    EXPECT_TRUE(store.Open(file_));
    EXPECT_TRUE(store.IsOpen());
    // "key0" was in the damaged database; the new store starts empty and salvages nothing from it.
    EXPECT_FALSE(store.Has("key0"));
    EXPECT_EQ(ReadFile(aside), original);
    EXPECT_TRUE(LoggedError(file_.string()));
    // The log names both the damaged file and the place it went to, so a user can find the old
    // data.
    EXPECT_TRUE(LoggedError(aside.string()));

    // The replacement must be a working store on disk, not just one in memory.
    store.SetInt("coins", 3);
    store.Close();
    ASSERT_TRUE(store.Open(file_));
    EXPECT_EQ(store.GetInt("coins"), 3);
  }
}

TEST_F(PrefsStoreTest, MovedAsideFileTakesItsJournalAlongAndNeverOverwritesAnEarlierOne) {
  platform::WallClock::Get().UseManualTime(*platform::ParseLocalIso("2026-03-14T10:15:00"));
  const std::string first = RandomBytes(4096), second = "not a database either";
  WriteFile(file_, first);
  // A journal left beside the new database would belong to the wrong file, so it has to move along
  // with the old one.
  WriteFile(dir_ / "prefs.db-wal", "stale journal");
  WriteFile(dir_ / "prefs.db-shm", "stale index");
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
  }
  // The clock has not moved, so this second bad file would get the same name as the first; it ends
  // up with ".1" added instead.
  WriteFile(file_, second);
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
  }
  EXPECT_EQ(ReadFile(dir_ / "prefs.db.corrupt-20260314-101500"), first);
  EXPECT_EQ(ReadFile(dir_ / "prefs.db.corrupt-20260314-101500-wal"), "stale journal");
  // The index beside a journal is rebuilt by any reader, so only its place is checked.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.db.corrupt-20260314-101500-shm"));
  // Nothing of the damaged store stays beside the fresh one.
  EXPECT_EQ(FilesStartingWith("prefs.db-"), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(dir_ / "prefs.db.corrupt-20260314-101500.1"), second);
}

TEST_F(PrefsStoreTest, FilesThatOpenAreNeverMoved) {
  // An empty file is an empty database.
  WriteFile(file_, "");
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
  }
  // A database that holds other tables keeps them.
  sqlite3* db = nullptr;
  // Adds a foreign table to the file that the store has just set up.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('keep me')", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("coins", 1);
  }
  EXPECT_EQ(FilesStartingWith("prefs.db.corrupt"), std::vector<std::string>{});
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // The query fails if the table is gone, so success shows that the store left it in place.
  EXPECT_EQ(sqlite3_exec(db, "SELECT t FROM notes", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, FileThatCannotBeOpenedIsLeftAloneAndTheStoreWorksInMemory) {
  // A folder cannot be opened as a database, but it is not a damaged one either, so it must not be
  // moved aside.
  fs::create_directory(file_);  // in the way of the database file
  PrefsStore store;
  EXPECT_FALSE(store.Open(file_));
  EXPECT_TRUE(LoggedError(file_.string()));
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(FilesStartingWith("prefs.db.corrupt"), std::vector<std::string>{});

  // Open has returned false, yet setters and reads go on working from memory; only Commit reports
  // that nothing was saved.
  store.SetInt("coins", 4);
  EXPECT_EQ(store.GetInt("coins"), 4);
  EXPECT_FALSE(store.Commit());
}

}  // namespace
