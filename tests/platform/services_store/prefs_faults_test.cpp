// The store under I/O faults: a full disk, a read-only data folder, another process holding the
// lock. Each is reported in the log, the store keeps working from memory, and the next commit that
// succeeds stores the current values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/fault_vfs.h"
#include "platform/services/prefs_store.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using platform::PrefsStore;

namespace {

class PrefsFaultTest : public sbtest::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    file_ = dir_ / "prefs.db";
  }
  static int ErrorLines() {
    return int(std::count_if(platform::Log::Lines().begin(), platform::Log::Lines().end(),
                             [](const auto& l) { return l.level == platform::LogLevel::Error; }));
  }
  static int ReopenedCoins(const fs::path& file) {
    PrefsStore again;
    EXPECT_TRUE(again.Open(file));
    return again.GetInt("coins", -1);
  }
  // Runs `check` in a child process without root's right to write anywhere (as "nobody" when the
  // test runs as root); true when the child exits with 0.
  static bool AsUnprivileged(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    const pid_t pid = fork();
    if (pid == 0) {
      const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  fs::path file_;
};

TEST_F(PrefsFaultTest, FullDiskIsLoggedOnceAndTheNextCommitStoresTheCurrentValues) {
  sbtest::FaultVfs faults;
  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Commit());

  sbtest::FaultVfs::diskFull = true;
  for (int frame = 2; frame <= 5; ++frame) {
    store.SetInt("coins", frame);
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(store.GetInt("coins"), frame);  // the game reads on from memory
  }
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_TRUE(LoggedError(file_.string()));
  EXPECT_EQ(ReopenedCoins(file_), 1);

  sbtest::FaultVfs::diskFull = false;
  EXPECT_TRUE(store.Commit());
  EXPECT_FALSE(store.HasPending());
  store.Abandon();
  EXPECT_EQ(ReopenedCoins(file_), 5);
}

// A disk already full at launch: the saved profile is read, the log says progress cannot be
// saved, and what is earned meanwhile is written once there is room again.
TEST_F(PrefsFaultTest, FullDiskAtLaunchReadsTheProfileAndWritesOnceThereIsRoom) {
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "a saved profile" : "first launch");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (saved) {
      PrefsStore store;
      ASSERT_TRUE(store.Open(file_));
      store.SetInt("coins", 77);
    }
    sbtest::FaultVfs faults;
    sbtest::FaultVfs::diskFull = true;
    platform::Log::Clear();
    PrefsStore store;
    EXPECT_EQ(store.Open(file_), saved);
    EXPECT_FALSE(store.CanSave());
    EXPECT_EQ(store.GetInt("coins", -1), saved ? 77 : -1);
    EXPECT_TRUE(LoggedError("progress cannot be saved"));
    store.SetInt("coins", 80);
    for (int frame = 0; frame < 300; ++frame) EXPECT_FALSE(store.Commit());
    EXPECT_EQ(store.GetInt("coins"), 80);

    sbtest::FaultVfs::diskFull = false;
    bool written = false;
    for (int frame = 0; frame < 1000 && !written; ++frame) written = store.Commit();
    EXPECT_TRUE(written);
    EXPECT_TRUE(store.CanSave());
    EXPECT_EQ(store.GetInt("coins"), 80);
    store.Close();
    EXPECT_EQ(ReopenedCoins(file_), 80);
  }
}

TEST_F(PrefsFaultTest, ReadOnlyFolderReadsTheSavedProfileAndSaysChangesWillNotBeKept) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("coins", 77);
  }
  // A WAL store left by a crash keeps its journal beside it; both cases must read the coins.
  for (bool withJournal : {false, true}) {
    SCOPED_TRACE(withJournal ? "with journal" : "checkpointed");
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    if (withJournal) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 78 WHERE key = 'coins'",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      // Leave the journal behind, as a killed process would.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close(db);
      ASSERT_TRUE(fs::exists(file_.string() + "-wal"));
    }
    using fs::perms;
    for (const auto& e : fs::directory_iterator(dir_))
      fs::permissions(e.path(), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    fs::permissions(dir_, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                              perms::others_read | perms::others_exec);
    const int expected = withJournal ? 78 : 77;
    EXPECT_TRUE(AsUnprivileged([&] {
      platform::Log::Clear();
      PrefsStore store;
      if (!store.Open(file_) || !store.IsReadOnly()) return false;
      if (store.GetInt("coins") != expected) return false;
      bool told = false;
      for (const auto& l : platform::Log::Lines())
        told = told || l.text.find("changes made in this run will not be kept") != std::string::npos;
      store.SetInt("coins", 3);
      const bool kept = store.Commit();
      store.Close();
      return told && !kept;
    }));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(ReopenedCoins(file_), expected);
  }
}

TEST_F(PrefsFaultTest, StoreLockedByAnotherProcessIsWrittenOnceTheLockGoes) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(file_));
    store.SetInt("coins", 1);
  }
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // Holds the write lock until told to let go, then lets go after a short while.
    sqlite3* db = nullptr;
    char c = 0;
    if (sqlite3_open(file_.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(1);
    if (write(locked[1], "L", 1) != 1 || read(release[0], &c, 1) != 1) _exit(1);
    usleep(300 * 1000);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(locked[0], &c, 1), 1);

  PrefsStore store;
  ASSERT_TRUE(store.Open(file_));
  store.SetInt("coins", 2);
  EXPECT_FALSE(store.Commit());  // a frame does not wait for the lock
  store.SetInt("coins", 3);
  EXPECT_FALSE(store.Commit());
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_TRUE(LoggedError(file_.string()));

  // Quitting while the lock is still held: closing waits for it instead of dropping the changes.
  store.SetString("name", "last");
  ASSERT_EQ(write(release[1], "R", 1), 1);
  store.Close();
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
  EXPECT_FALSE(platform::Log::Contains("could not be written"));
  PrefsStore again;
  ASSERT_TRUE(again.Open(file_));
  EXPECT_EQ(again.GetInt("coins"), 3);
  EXPECT_EQ(again.GetString("name"), "last");
}

}  // namespace
