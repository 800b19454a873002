/*
 * Checks the coin and cash balances and the energy refill in a running game, through both the live
 * components and the stored prefs. Most refill tests write a saved state, relaunch on the same
 * data folder and then create the singletons, in that order, because the time away is counted when
 * EnergyRefill is created. The wall clock starts at noon on 2026-06-01 and moves with the frames
 * run or by Advance. An orderly relaunch saves on exit, while a crash leaves only what was stored
 * before it.
 */
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <climits>

#include "common/game_fixture.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/money.h"
#include "platform/services/prefs_store.h"
#include "platform/services/wall_clock.h"

using namespace game;

using namespace platform;

namespace {

class ProfileEnergyTest : public testing_support::GameFixture {
 protected:
  // The menu scene's singletons, as the "home" scene creates them.
  void CreateSingletons() {
    engine().CreateObject("Profile")->AddComponent<DatabaseManager>();
    engine().CreateObject("Energy")->AddComponent<EnergyRefill>();
  }
  // Valid only once CreateSingletons has run in the present launch; after Relaunch it must be
  // called again.
  DatabaseManager& db() { return *DatabaseManager::instance.get(); }
  EnergyRefill& energy() { return *EnergyRefill::instance.get(); }
  // Call this in a run without an EnergyRefill, whose own save on an orderly exit would replace
  // these values.
  void SaveExitWith(int points, const std::string& at) {
    prefs().SetInt("EnergyPoints", points);
    prefs().SetString("LastSavedTime", at);
    prefs().Commit();
  }
};

TEST_F(ProfileEnergyTest, FreshProfileAndUnclampedBalances) {
  CreateSingletons();
  EXPECT_EQ(db().GetCoins(), 0);
  EXPECT_EQ(db().GetCash(), 0);
  EXPECT_EQ(db().GetCurrentLevel(), 0);
  EXPECT_EQ(db().GetCurrentMode(), 0);
  EXPECT_EQ(db().GetVan(0), 0);
  EXPECT_EQ(db().GetVan(7), 0);
  EXPECT_EQ(energy().energyPoints, 10);
  Frames(2);
  EXPECT_FALSE(energy().timerCoroutine.running());

  // 0 + 40 - 100 = -60: a balance may go below zero and is stored so.
  db().AddCoins(40);
  db().SubtractCoins(100);
  EXPECT_EQ(prefs().GetInt("Coins"), -60);
  db().SetVan(4);
  db().SetCurrentVan(2);
  EXPECT_EQ(prefs().GetInt("Van4"), 1);
  EXPECT_FALSE(prefs().Has("CurrentTruck"));
  EXPECT_FALSE(prefs().Has("CurrentQuad"));

  // A second menu load leaves the first profile in charge, with its cached balances.
  SceneObject* again = engine().CreateObject("Profile2");
  again->AddComponent<DatabaseManager>();
  Frames(1);
  EXPECT_EQ(engine().CountComponents(TypeRegistry::Of<DatabaseManager>()), 1u);
  EXPECT_EQ(db().GetCoins(), prefs().GetInt("Coins"));
}

TEST_F(ProfileEnergyTest, BalancesStopAtTheEndsOfTheirRange) {
  constexpr int kTop = std::numeric_limits<int>::max(), kBottom = std::numeric_limits<int>::min();
  struct Case {
    // The operations stop at the ends of int instead of wrapping. Taking kBottom from 5 would give
    // 2147483653, past the top of 2147483647, so the result is kTop.
    int start;
    void (DatabaseManager::*op)(int);
    int amount;
    int expected;
  } cases[] = {{kTop, &DatabaseManager::AddCoins, 1, kTop},
               {kTop - 5, &DatabaseManager::AddCash, 1000, kTop},
               {kBottom, &DatabaseManager::SubtractCoins, 1, kBottom},
               {kBottom + 1, &DatabaseManager::AddCash, kBottom, kBottom},
               {5, &DatabaseManager::SubtractCash, kBottom, kTop},
               {100, &DatabaseManager::SubtractCoins, 30, 70}};
  CreateSingletons();
  // The cases share one run, so each first takes the current balance away to reach 0. That also
  // covers a balance of kBottom, whose negation does not fit an int.
  for (const Case& c : cases) {
    const bool isCoins = c.op == &DatabaseManager::AddCoins || c.op == &DatabaseManager::SubtractCoins;
    // Balances are set through the profile: from 0, by the difference.
    const int now = isCoins ? db().GetCoins() : db().GetCash();
    (db().*(isCoins ? &DatabaseManager::SubtractCoins : &DatabaseManager::SubtractCash))(now);
    (db().*(isCoins ? &DatabaseManager::AddCoins : &DatabaseManager::AddCash))(c.start);
    ASSERT_EQ(isCoins ? db().GetCoins() : db().GetCash(), c.start);
    (db().*c.op)(c.amount);
    EXPECT_EQ(isCoins ? db().GetCoins() : db().GetCash(), c.expected) << c.start << " and " << c.amount;
    EXPECT_EQ(prefs().GetInt(isCoins ? "Coins" : "Cash"), c.expected);
  }
}

TEST_F(ProfileEnergyTest, RefillWhileAwayFollowsTheSavedTime) {
  struct Case {
    const char* what;
    int saved;
    const char* savedAt;  // the clock reads 2026-06-01T12:00:00
    int expect;
    bool storeWritten;
  };
  // At 600 s a point, 1 h 5 min is 3900 s or 6 whole points, and 6 + 6 is cut to 10; 599 s earns
  // nothing.
  const Case cases[] = {
      {"1 h 5 min away", 6, "2026-06-01T10:55:00", 10, true},
      {"25 h away", 6, "2026-05-31T11:00:00", 10, true},
      {"599 s away", 9, "2026-06-01T11:50:01", 9, true},
      // Time that ran backwards neither refills nor takes away, and counts again from now.
      {"clock set back 30 min", 5, "2026-06-01T12:30:00", 5, true},
      {"unparsable time", 4, "yesterday-ish", 4, false},
      // Past the end of nanosecond clocks: still a date, and later than now like any clock set back.
      {"saved in the year 9999", 6, "9999-12-31T23:59:59", 6, true},
  };
  for (const Case& c : cases) {
    // Ends the previous case's run first, so that its EnergyRefill cannot save over the values
    // written next.
    Relaunch();
    SaveExitWith(c.saved, c.savedAt);
    Relaunch();
    CreateSingletons();
    EXPECT_EQ(energy().energyPoints, c.expect) << c.what;
    EXPECT_EQ(prefs().GetInt("EnergyPoints", -99), c.storeWritten ? c.expect : c.saved) << c.what;
    // ISO times of equal length sort as text in time order. "yesterday-ish" sorts later too, so
    // storeWritten keeps it out.
    if (std::string(c.savedAt) > "2026-06-01T12:00:00" && c.storeWritten) {
      EXPECT_EQ(prefs().GetString("LastSavedTime"), "2026-06-01T12:00:00") << c.what;
    }
    Frames(1);
    if (c.expect < 10) {
      EXPECT_TRUE(energy().timerCoroutine.running()) << c.what;
      EXPECT_EQ(energy().secondsForNextRefill, 600) << c.what;
    }
  }
}

TEST_F(ProfileEnergyTest, CountdownRefillsAndExitSavesTheTime) {
  prefs().SetInt("EnergyPoints", 0);
  CreateSingletons();
  energy().energyPoints -= 1;  // a level started with no energy
  EXPECT_EQ(energy().energyPoints, -1);
  // One refill of 600 s falls within this span, lifting -1 to 0.
  Seconds(600.5);
  EXPECT_EQ(energy().energyPoints, 0);
  energy().AddEnergyPoint(3);
  EXPECT_EQ(energy().energyPoints, 3);
  EXPECT_TRUE(energy().timerCoroutine.running());
  energy().AddEnergyPoint(8);
  EXPECT_EQ(energy().energyPoints, 10);
  EXPECT_FALSE(energy().timerCoroutine.running());
  // Set directly, not through AddEnergyPoint, so the 7 found below was stored by the orderly exit.
  energy().energyPoints = 7;
  Relaunch();
  EXPECT_EQ(prefs().GetInt("EnergyPoints"), 7);
  EXPECT_EQ(prefs().GetString("LastSavedTime"), "2026-06-01T12:10:00");
}

TEST_F(ProfileEnergyTest, OfflineRefillStoresTheTimeItCountedUpTo) {
  struct Case {
    const char* what;
    const char* savedAt;  // 6 points saved; the clock reads 2026-06-01T12:00:00
    int atStart;
    const char* storedTime;
    double awayAfterCrash;  // seconds between the crash and the next start
    int afterCrash;
  };
  const Case cases[] = {
      {"20 min away", "2026-06-01T11:40:00", 8, "2026-06-01T12:00:00", 0, 8},
      {"25 min away: the 5 min left over count", "2026-06-01T11:35:00", 8, "2026-06-01T11:55:00", 300, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relaunch();
    // The previous case may have advanced the clock, which Relaunch does not reset.
    WallClock::Get().UseManualTime(*ParseLocalIso("2026-06-01T12:00:00"));
    SaveExitWith(6, c.savedAt);
    Relaunch();
    CreateSingletons();
    EXPECT_EQ(energy().energyPoints, c.atStart);
    EXPECT_EQ(prefs().GetString("LastSavedTime"), c.storedTime);
    Frames(1);
    Relaunch(/*orderly=*/false);
    // After 25 min, 2 points use 20 min and the stored time is 11:55. Five minutes more make
    // 12:05, a full 600 s later, hence the ninth point.
    WallClock::Get().Advance(c.awayAfterCrash);
    CreateSingletons();
    EXPECT_EQ(energy().energyPoints, c.afterCrash);
  }
}

TEST_F(ProfileEnergyTest, CountdownPointsAreStoredAsTheyComeSoACrashKeepsThem) {
  SaveExitWith(8, "2026-06-01T12:00:00");
  Relaunch();
  CreateSingletons();
  // The point comes at 600 s. Were the saved time still 12:00:00 after the crash, 601 s would
  // count again and give 10.
  Seconds(601);
  EXPECT_EQ(energy().energyPoints, 9);
  Relaunch(/*orderly=*/false);
  CreateSingletons();
  // The point that came during play is not counted a second time from the old saved time.
  EXPECT_EQ(energy().energyPoints, 9);
}

TEST_F(ProfileEnergyTest, ZeroRefillTimeIsRefusedWithoutStoppingTheGame) {
  SaveExitWith(6, "2026-06-01T11:59:58");
  Relaunch();
  // Set after Relaunch, on the engine in use, and before the component that takes the value is
  // created.
  engine().AddFieldOverride({TypeRegistry::Of<EnergyRefill>(), "refillTime", 0});
  CreateSingletons();
  EXPECT_EQ(energy().energyPoints, 8);  // counted at 1 s per point
  EXPECT_TRUE(std::any_of(Log::Lines().begin(), Log::Lines().end(),
                          [](const auto& l) { return l.text.find("refillTime is 0") != std::string::npos; }));
  Seconds(3);
  EXPECT_EQ(energy().energyPoints, 10);
}

TEST_F(ProfileEnergyTest, AddEnergyPointClampsEveryAmountAndStoresIt) {
  CreateSingletons();
  // INT_MAX on top of 10 must clamp, not overflow. Adding 0 still stores: the case before left 7
  // in prefs, and 10 is expected.
  const std::pair<int, int> cases[] = {{INT_MAX, 10}, {INT_MIN, 0}, {-3, 7}, {0, 10}};
  for (auto [add, expect] : cases) {
    energy().energyPoints = 10;
    energy().AddEnergyPoint(add);
    EXPECT_EQ(energy().energyPoints, expect) << add;
    EXPECT_EQ(prefs().GetInt("EnergyPoints"), expect) << add;
  }
  // A bought point survives a crash in the next frame, like the coins paid for it.
  energy().energyPoints = 3;
  energy().AddEnergyPoint(1);
  Frames(1);
  Relaunch(/*orderly=*/false);
  CreateSingletons();
  EXPECT_EQ(energy().energyPoints, 4);
}

TEST_F(ProfileEnergyTest, ClockMovedPastTheNanosecondRangeStillRefills) {
  SaveExitWith(3, "2026-06-01T12:00:00");
  Relaunch();
  // A 64-bit nanosecond count ends near 9.2e9 s, far below 1e15 s, and the points earned, about
  // 1.7e12, exceed an int as well.
  WallClock::Get().Advance(1e15);
  CreateSingletons();
  EXPECT_EQ(energy().energyPoints, 10);
}

// Padding counts digits, not the sign: -5 becomes "-05".
TEST(MoneyFormat, GroupsThousandsAndPadsToTwoDigits) {
  const std::pair<long long, const char*> cases[] = {
      {0, "00"}, {7, "07"}, {42, "42"}, {5000, "5,000"}, {1234567, "1,234,567"}, {-60, "-60"}, {-5, "-05"}};
  for (auto [v, s] : cases) EXPECT_EQ(FormatMoney(v), s) << v;
}

}  // namespace
