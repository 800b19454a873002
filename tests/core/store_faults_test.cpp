// The game on a store that cannot be written for a while: it says so once, plays on from memory,
// and the first frame that can write stores the values of that moment.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/fault_vfs.h"
#include "common/game_fixture.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"

using namespace game;

namespace {

class StoreFaultsTest : public testing_support::GameFixture {
 protected:
  sbtest::FaultVfs faults;  // before the game opens its store
};

// A first launch once synced the new store eight times (its switch to WAL went through a rollback
// journal): the profile is now made in one synced transaction, and the frames' commits add none.
TEST_F(StoreFaultsTest, TheFirstLaunchMakesTheProfileWithOneSync) {
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  Frames(30);
  EXPECT_EQ(sbtest::FaultVfs::syncs, 1);
  // What the first launch wrote is there after a crash.
  DatabaseManager::instance.get()->AddCoins(25);
  Frames(1);
  Relaunch(/*orderly=*/false);
  EXPECT_EQ(prefs().GetInt("Coins"), 25);
}

TEST_F(StoreFaultsTest, AFullDiskIsReportedOnceAndTheGamePlaysOnUntilItCanWriteAgain) {
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  Frames(2);
  sbtest::FaultVfs::diskFull = true;
  DatabaseManager::instance.get()->AddCoins(50);
  const double before = engine().time();
  Seconds(2);
  EXPECT_GT(engine().time(), before + 1.9);
  EXPECT_EQ(engine().activeScene(), "home");
  const auto& lines = platform::Log::Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const auto& l) {
                            return l.level == platform::LogLevel::Error &&
                                   l.text.find("prefs store") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(DatabaseManager::instance.get()->GetCoins(), 50);

  sbtest::FaultVfs::diskFull = false;
  DatabaseManager::instance.get()->AddCoins(25);
  Frames(1);
  Relaunch(/*orderly=*/false);  // only what reached the file is left
  EXPECT_EQ(prefs().GetInt("Coins"), 75);
}

TEST_F(StoreFaultsTest, AFullDiskAtLaunchPlaysOnTheSavedProfileAndKeepsWhatIsEarned) {
  prefs().SetInt("Coins", 300);
  game->Quit();
  sbtest::FaultVfs::diskFull = true;
  Relaunch();
  EXPECT_EQ(game->device().lastToast(), "Progress cannot be saved");
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  Frames(2);
  EXPECT_EQ(DatabaseManager::instance.get()->GetCoins(), 300);
  DatabaseManager::instance.get()->AddCoins(50);
  Seconds(2);

  sbtest::FaultVfs::diskFull = false;
  for (int i = 0; i < 600 && !prefs().CanSave(); ++i) Frames(1);
  ASSERT_TRUE(prefs().CanSave());
  Frames(1);
  Relaunch(/*orderly=*/false);  // only what reached the file is left
  EXPECT_EQ(prefs().GetInt("Coins"), 350);
  EXPECT_NE(game->device().lastToast(), "Progress cannot be saved");
}

// The warning comes before any scene has loaded the translation table, and still speaks the
// player's language.
TEST_F(StoreFaultsTest, TheCannotSaveWarningAtLaunchIsInThePlayersLanguage) {
  prefs().SetInt("Language", 1);  // French
  game->Quit();
  sbtest::FaultVfs::diskFull = true;
  Relaunch();
  EXPECT_EQ(game->device().lastToast(), "La progression ne peut pas être enregistrée");
}

}  // namespace
