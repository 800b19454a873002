/*
 * Checks where an integer setting comes from and what happens when its file is missing, broken or
 * unsuitable. Load looks for remote-settings.json in the data folder and falls back to the file of
 * shipped defaults; GetInt then answers from an override, the loaded file or the caller's own
 * default. The two folders are separate temporary ones, so a test chooses its situation by the
 * files it writes before calling Load. Problems are visible in the log, which is cleared before
 * each test.
 */
#include "platform/services/remote_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "common/content_dir.h"
#include "platform/engine/log.h"
#include "test_support.h"

namespace {

using platform::Log;
using platform::RemoteSettings;

class RemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  // Called by the tests and not by SetUp, because the files have to be written first.
  void Load() { settings.Load(data.path(), defaults.path() / "remote-settings.json"); }

  testing_support::TempDir data;
  testing_support::TempDir defaults;
  RemoteSettings settings;
};

TEST_F(RemoteSettingsTest, NoFilesGiveTheCallersDefault) {
  Load();
  EXPECT_EQ(settings.GetInt("AdPriority0", 7), 7);
  // Having neither file is not an error for the caller, but it does leave a line in the log.
  EXPECT_TRUE(Log::Contains("not found"));
}

TEST_F(RemoteSettingsTest, ContentDefaultsApplyWithoutADataFile) {
  // The file may contain comments, and a negative value is an ordinary one, not a sign that the
  // key is missing.
  defaults.Write("remote-settings.json", R"({ "AdPriority0": 2, /* shipped order */ "AdPriority1": -1 })");
  Load();
  EXPECT_EQ(settings.GetInt("AdPriority0", 0), 2);
  EXPECT_EQ(settings.GetInt("AdPriority1", 0), -1);
  EXPECT_EQ(settings.GetInt("AdPriority2", 9), 9);
  EXPECT_EQ(settings.source(), defaults.path() / "remote-settings.json");
}

TEST_F(RemoteSettingsTest, DataFolderFileReplacesTheDefaultsWhole) {
  defaults.Write("remote-settings.json", R"({ "AdPriority0": 2, "AdPriority1": 3 })");
  data.Write("remote-settings.json", R"({ "AdPriority0": 3 })");
  Load();
  EXPECT_EQ(settings.GetInt("AdPriority0", 0), 3);
  // The files are not merged: the defaults say 3 for this key, but the data file lacks it, so the
  // caller's 1 comes back.
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 1);
}

TEST_F(RemoteSettingsTest, UnreadableDataFileIsLoggedAndTreatedAsAbsent) {
  defaults.Write("remote-settings.json", R"({ "AdPriority0": 2 })");
  // A cut-off object, two valid JSON values that are not objects, and an empty file all fall back
  // to the defaults.
  for (const char* bad : {"{ \"AdPriority0\": ", "[1, 2, 3]", "7", ""}) {
    SCOPED_TRACE(bad);
    // Cleared on each pass, so that the first line checked below was written by this Load and not
    // by an earlier one.
    Log::Clear();
    data.Write("remote-settings.json", bad);
    Load();
    EXPECT_EQ(settings.GetInt("AdPriority0", 0), 2);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().front().level, platform::LogLevel::Error);
  }
}

// A FIFO in the data folder once blocked the game's start for ever; a huge file was read whole.
TEST_F(RemoteSettingsTest, DataFileThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
  defaults.Write("remote-settings.json", R"({ "AdPriority0": 2 })");
  const auto file = data.path() / "remote-settings.json";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* logged;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"past the cap", [&] { data.Write("remote-settings.json", std::string(9u << 20, ' ')); }, "holds at most"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    // The FIFO of the first pass has to go before the second writes to the same path. On the first
    // pass there is nothing to remove, which is no error.
    std::filesystem::remove(file);
    c.make();
    Load();
    EXPECT_EQ(settings.GetInt("AdPriority0", 0), 2);
    EXPECT_TRUE(Log::Contains(c.logged));
  }
}

TEST_F(RemoteSettingsTest, ValuesThatAreNotIntegersAreSkipped) {
  data.Write("remote-settings.json",
             R"({ "good": 4, "text": "3", "fraction": 2.5, "huge": 10000000000, "flag": true, "list": [1] })");
  Load();
  EXPECT_EQ(settings.GetInt("good", 0), 4);
  // Nothing is converted: "3" stays text, 2.5 is not rounded and true does not become 1.
  // 10000000000 is above 2147483647, the largest 32-bit value. The default of -5 occurs nowhere in
  // the file, so it can come from the caller alone.
  for (const char* key : {"text", "fraction", "huge", "flag", "list"}) EXPECT_EQ(settings.GetInt(key, -5), -5) << key;
  EXPECT_TRUE(Log::Contains("\"huge\" is not a 32-bit integer"));
}

TEST_F(RemoteSettingsTest, OverridesAndOfflineFollowTheOrderTheyWereSet) {
  data.Write("remote-settings.json", R"({ "AdPriority0": 3, "AdPriority1": 2 })");
  Load();
  settings.Override("AdPriority0", 7);
  EXPECT_EQ(settings.GetInt("AdPriority0", 0), 7);
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 2);

  // Going offline hides the file's values and drops the overrides made so far. One made afterwards
  // works again, which lets a script set single values while offline.
  settings.SetOffline(true);
  EXPECT_EQ(settings.GetInt("AdPriority0", 0), 0);  // the earlier override went with the connection
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 1);
  settings.Override("AdPriority1", 5);
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 5);

  // The file's value for this key is 2, so the 5 below shows that the override still wins after
  // the reload.
  settings.Load(data.path(), {});  // a reload keeps the script's state
  EXPECT_TRUE(settings.offline());
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 5);

  // With the override gone and the connection back, the values from the file show through again,
  // so neither step had changed them.
  settings.ClearOverrides();
  settings.SetOffline(false);
  EXPECT_EQ(settings.GetInt("AdPriority0", 0), 3);
  EXPECT_EQ(settings.GetInt("AdPriority1", 1), 2);
}

}  // namespace
