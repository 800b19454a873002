// The menu's start-up, consent, panel switching and the settings panel, on the real menu scene.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ads/rewarded_ads_controller.h"
#include "analytics/consent.h"
#include "menus/home_fixture.h"
#include "menus/main_menu.h"
#include "menus/settings.h"
#include "platform/media/audio_mixer.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/services/device.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

// Adds nothing to HomeFixture: the name groups the tests, and the parameterised suites and
// SettingsTest further down derive from it to reach the same scene helpers.
class MainMenuTest : public HomeFixture {};

TEST_F(MainMenuTest, FirstRunAsksForConsentAndStoresTheDefaults) {
  engine().SetTimeScale(0);  // as a paused level leaves it
  // With false the fixture leaves the policy answer as the test stored it. Nothing is stored here,
  // so the menu has to ask.
  LoadHome(false);
  EXPECT_TRUE(Active("PolicyPanel"));
  // The fallback of -1 is none of the expected defaults, so a key that start-up failed to write
  // shows up as -1 instead of passing for a stored 0.
  EXPECT_EQ(prefs().GetInt("Controls", -1), 0);
  EXPECT_EQ(prefs().GetInt("Sound", -1), 1);
  EXPECT_EQ(prefs().GetInt("QualityLevel", -1), 2);
  EXPECT_EQ(game->device().qualityLevel(), 2);  // the stored default, not high
  EXPECT_EQ(engine().timeScale(), 1.0);
  EXPECT_FLOAT_EQ(platform::AudioMixer::MasterVolume(), 1.f);
  EXPECT_TRUE(Active("MainPanel"));
  EXPECT_EQ(TextOf("MainPanel/CoinsBox/CoinsText"), "00");

  Click("PolicyPanel/Window/AcceptButton");
  EXPECT_FALSE(Active("PolicyPanel"));
  EXPECT_EQ(prefs().GetInt("PrivacyPolicy"), 1);
  // Loads the scene through the engine and not through LoadHome, so only the 1 stored by the click
  // can keep the panel away on the second visit.
  engine().LoadSceneNow("home");
  Frames(1);
  EXPECT_FALSE(Active("PolicyPanel"));
}

TEST_F(MainMenuTest, TheDailyRewardWaitsForThePolicyToBeAccepted) {
  LoadHome(false);
  // The frames give the reward panel the chance to open too early; without them the check that it
  // is closed would prove little.
  Frames(2);
  EXPECT_TRUE(Active("PolicyPanel"));
  EXPECT_FALSE(Active("DailyRewardPanel"));
  Click("PolicyPanel/Window/AcceptButton");
  Frames(2);
  EXPECT_FALSE(Active("PolicyPanel"));
  EXPECT_TRUE(Active("DailyRewardPanel"));
}

// Panels laid out at 1280x720: what must stay apart does not overlap, and what belongs to a box
// stays inside it.
TEST_F(MainMenuTest, PanelsAtTheCommonWindowSizeKeepTheirPartsApartAndInside) {
  // The UI system and the device each hold a screen size. Both are set before the scene loads, so
  // that its start-up already sees 1280x720.
  platform::UiSystem::Current()->SetScreenSize(1280, 720);
  game->device().SetScreenSize(1280, 720);
  LoadHome();
  Get<MainMenu>().OpenStore();
  Frames(2);
  auto rect = [&](const std::string& path) { return platform::UiSystem::Current()->ScreenRectOf(*Obj(path)); };
  // Two rectangles overlap only if their ranges cross on both axes. The comparisons are strict, so
  // a box ending at x = 100 and another starting at 100 count as apart.
  auto overlap = [](platform::UiRect a, platform::UiRect b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  // Half a unit of slack on each side absorbs rounding in the layout: in a box ending at x = 100,
  // a part ending at 100.4 is inside and one ending at 100.6 is not.
  auto inside = [](platform::UiRect in, platform::UiRect box) {
    return in.min.x >= box.min.x - 0.5f && in.max.x <= box.max.x + 0.5f && in.min.y >= box.min.y - 0.5f &&
           in.max.y <= box.max.y + 0.5f;
  };
  struct Case {
    const char* a;
    const char* b;
    bool mustBeInside;  // else: must not overlap
  } cases[] = {
      {"StorePanel/Window/CloseButton", "StorePanel/Window/CashBox", false},
      {"StorePanel/Window/CloseButton", "StorePanel/Window/CoinsBox", false},
      {"StorePanel/Window/CoinsContent/CoinPack/Counter", "StorePanel/Window/CoinsContent/CoinPack/VideoButton", false},
      {"StorePanel/Window/EnergyPopup/Bar", "StorePanel/Window", true},
      {"StorePanel/Window/EnergyPopup/Text", "StorePanel/Window", true},
      {"StorePanel/Window/CoinsContent/CoinPack/VideoButton/Icon",
       "StorePanel/Window/CoinsContent/CoinPack/VideoButton", true},
      {"MainPanel/MoreApps/Page/Close", "MainPanel/QuitButton", false},
  };
  // All the cases fail on the same two source lines, so each message carries the paths to tell
  // which pair broke.
  for (const Case& c : cases) {
    const platform::UiRect a = rect(c.a), b = rect(c.b);
    if (c.mustBeInside) {
      EXPECT_TRUE(inside(a, b)) << c.a << " spills out of " << c.b;
    } else {
      EXPECT_FALSE(overlap(a, b)) << c.a << " overlaps " << c.b;
    }
  }
}

TEST_F(MainMenuTest, DecliningTheConsentQuits) {
  LoadHome(false);
  Click("PolicyPanel/Window/DeclineButton");
  EXPECT_TRUE(game->device().quitRequested());
  // Has is used because GetInt could not tell a stored refusal from no answer at all: declining
  // must leave the key absent.
  EXPECT_FALSE(prefs().Has("PrivacyPolicy"));
}

// Whatever is stored but an acceptance asks again: ads and analytics run only after one.
TEST_F(MainMenuTest, OnlyAnAcceptedPolicyKeepsThePolicyPanelAway) {
  struct Case {
    const char* stored;  // nullptr: absent; a number, or text stored as text
    bool asks;
  };
  for (const Case c : {Case{nullptr, true}, Case{"0", true}, Case{"2", true}, Case{"text", true}, Case{"1", false}}) {
    SCOPED_TRACE(c.stored ? c.stored : "absent");
    // Accepting in the pass before left a 1 behind; the key is removed so that each case starts
    // from its own value alone.
    prefs().Delete("PrivacyPolicy");
    if (c.stored && std::string(c.stored) == "text")
      prefs().SetString("PrivacyPolicy", "yes");
    else if (c.stored)
      prefs().SetInt("PrivacyPolicy", std::stoi(c.stored));
    LoadHome(false);
    EXPECT_EQ(Active("PolicyPanel"), c.asks);
    if (c.asks) {
      Click("PolicyPanel/Window/AcceptButton");
      EXPECT_EQ(prefs().GetInt("PrivacyPolicy"), 1);
    }
    // Holds in every pass: either the panel asked and was accepted just above, or the stored 1
    // already counted as consent.
    EXPECT_TRUE(consent::Given());
  }
}

// The ad components of the menu scene survive loads; each later visit of the menu must not add
// another set of them (or of anything else).
TEST_F(MainMenuTest, EveryVisitOfTheMenuLeavesTheSameObjectsAlive) {
  // Counts the live components by type name. An object with several components is met once for
  // each of them, so the objects go through a set of addresses and are counted once, under the
  // extra key "objects".
  auto census = [&] {
    std::map<std::string, int> byType;
    std::set<const platform::SceneObject*> objects;
    engine().ForEachComponent([&](platform::Component* c) {
      if (c->type()) ++byType[std::string(c->type()->name)];
      objects.insert(&c->gameObject());
      return true;
    });
    byType["objects"] = int(objects.size());
    return byType;
  };
  LoadHome();
  Frames(2);
  const auto first = census();
  // These two must be there exactly once before any comparison makes sense; a missing type makes
  // at() throw, which fails the test too.
  ASSERT_EQ(first.at("RewardedAdsController"), 1);
  ASSERT_EQ(first.at("Data_Vorn"), 1);
  for (int visit = 2; visit <= 4; ++visit) {
    ASSERT_TRUE(engine().LoadSceneNow("home"));
    Frames(2);
    // Collects the differing types with their new counts, so a failure names them: a type going
    // from 1 to 2 adds its name and ": 2". A type unknown to the first census is compared with 0
    // and is therefore reported as well.
    std::string grown;
    for (const auto& [type, n] : census())
      if (n != (first.count(type) ? first.at(type) : 0)) grown += " " + type + ": " + std::to_string(n);
    EXPECT_EQ(grown, "") << "after visit " << visit;
  }
  // The static instance must still be set after the repeated loads, not cleared when a later
  // visit's duplicate goes away.
  EXPECT_TRUE(RewardedAdsController::Instance.get());
}

TEST_F(MainMenuTest, AStoredSilenceStartsMutedAndTheToggleTurnsSoundOnAtOnce) {
  // Stored before the load, because the menu applies the sound setting as it starts: the mixer is
  // checked before the settings panel is opened.
  prefs().SetInt("Sound", 0);
  LoadHome();
  EXPECT_FLOAT_EQ(platform::AudioMixer::MasterVolume(), 0.f);
  Get<MainMenu>().OpenSettings();
  Frames(1);
  EXPECT_TRUE(Active("SettingsPanel/Window/Sound/SoundButton/OffCursor"));
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Sound/SoundButton/Icon"), "ui/sound_off");

  Click("SettingsPanel/Window/Sound/SoundButton");
  EXPECT_EQ(prefs().GetInt("Sound"), 1);
  EXPECT_FLOAT_EQ(platform::AudioMixer::MasterVolume(), 1.f);
  EXPECT_TRUE(Active("SettingsPanel/Window/Sound/SoundButton/OnCursor"));
  EXPECT_FALSE(Active("SettingsPanel/Window/Sound/SoundButton/OffCursor"));
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Sound/SoundButton/Icon"), "ui/sound_on");
}

TEST_F(MainMenuTest, TheNextLevelFlagOpensTheLevelListOnce) {
  // The flag is static and so outlives a scene load. The menu has to clear it once used, or the
  // second load below would open the level list again.
  MainMenu::isLevel = true;
  LoadHome();
  EXPECT_TRUE(Active("LevelSelectionPanel"));
  EXPECT_FALSE(Active("MainPanel"));
  EXPECT_FALSE(MainMenu::isLevel);
  engine().LoadSceneNow("home");
  Frames(1);
  EXPECT_TRUE(Active("MainPanel"));
  EXPECT_FALSE(Active("LevelSelectionPanel"));
}

// One way out of the mode panel: the value expected under "Mode" and the panel that must open.
// Mode 1 is reached by the career button and 0 by the free mode button.
struct ModeCase {
  int mode;
  const char* opens;
};
class SelectModeTest : public MainMenuTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SelectModeTest, TheModeIsStoredAndItsScreenOpens) {
  LoadHome();
  Click("MainPanel/PlayButton");
  EXPECT_TRUE(Active("ModePanel"));
  EXPECT_FALSE(Active("MainPanel"));
  Click(GetParam().mode == 1 ? "ModePanel/CareerButton" : "ModePanel/FreeModeButton");
  // Mode 0 is a valid choice, so the fallback is -1 to tell it from a key that was never written.
  EXPECT_EQ(prefs().GetInt("Mode", -1), GetParam().mode);
  EXPECT_TRUE(Active(GetParam().opens));
  EXPECT_FALSE(Active("ModePanel"));
}

INSTANTIATE_TEST_SUITE_P(Modes, SelectModeTest,
                         ::testing::Values(ModeCase{1, "LevelSelectionPanel"}, ModeCase{0, "VehicleSelectionPanel"}));

TEST_F(MainMenuTest, LinksAndQuitting) {
  LoadHome();
  Click("MainPanel/RateButton");
  EXPECT_EQ(game->device().lastOpened(), "market://details?id=" + game->device().packageId());
  Click("MainPanel/MoreGamesButton");
  EXPECT_EQ(game->device().lastOpened(), profile().moreGamesURL);
  Click("MainPanel/QuitButton");
  EXPECT_TRUE(Active("QuitPanel"));
  Click("QuitPanel/Window/NoButton");
  EXPECT_FALSE(Active("QuitPanel"));
  // Checked before the Yes click below, which sets the request: neither opening the question nor
  // answering No may ask the device to quit.
  EXPECT_FALSE(game->device().quitRequested());
  Get<MainMenu>().Quit();
  Click("QuitPanel/Window/YesButton");
  EXPECT_TRUE(game->device().quitRequested());
}

// ---- settings ----

class SettingsTest : public MainMenuTest {
 protected:
  // Needs a loaded menu. The frame lets the panel start and read the stored choices before a test
  // uses it. A new load builds a new scene, so fetch the reference again after each LoadHome.
  Settings& OpenSettings() {
    Get<MainMenu>().OpenSettings();
    Frames(1);
    return Get<Settings>();
  }
};

// One arrow press: the stored mode, the direction, then the mode and picture expected. The modes
// are 0 for buttons, 1 for tilt and 2 for steering; a case has a tilt sensor unless it says
// otherwise.
struct ControlsCase {
  int stored;
  bool right;
  int expected;
  const char* sprite;
  bool tiltSensor = true;
};
class ControlsWrapTest : public SettingsTest, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(ControlsWrapTest, TheArrowsWrapRoundTheThreeModes) {
  const ControlsCase c = GetParam();
  // The sensor and the stored mode are both set before the load, so that the menu and the settings
  // panel start from them.
  game->device().SetHasTiltSensor(c.tiltSensor);
  prefs().SetInt("Controls", c.stored);
  LoadHome();
  Settings& s = OpenSettings();
  if (c.right)
    s.RightControls();
  else
    s.LeftControls();
  EXPECT_EQ(prefs().GetInt("Controls"), c.expected);
  // The static mode of the vehicle controller must follow the stored one at once, without another
  // scene load.
  EXPECT_EQ(platform::VehicleController::mobileControlMode.get(), c.expected);
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Controls/Picture"), c.sprite);
}

// Right from 2 wraps to 0 and left from 0 wraps to 2. With no sensor, right from 0 passes over 1
// to 2, and left from 2 passes over it to 0.
INSTANTIATE_TEST_SUITE_P(Wraps, ControlsWrapTest,
                         ::testing::Values(ControlsCase{2, true, 0, "ui/control_buttons"},
                                           ControlsCase{0, false, 2, "ui/control_steering"},
                                           ControlsCase{0, true, 1, "ui/control_tilt"},
                                           ControlsCase{1, false, 0, "ui/control_buttons"},
                                           // Without a tilt sensor the arrows step over the tilt mode.
                                           ControlsCase{0, true, 2, "ui/control_steering", false},
                                           ControlsCase{2, false, 0, "ui/control_buttons", false}));

// The chosen control mode's button is marked; the tilt mode is offered only with a tilt sensor,
// and a stored tilt choice on a device without one steers with the buttons.
TEST_F(SettingsTest, TheChosenControlModeIsMarkedAndTiltNeedsASensor) {
  for (bool sensor : {true, false}) {
    SCOPED_TRACE(sensor ? "with a tilt sensor" : "without one");
    game->device().SetHasTiltSensor(sensor);
    // Set again in each pass, since the first one ends with a click on Steering.
    prefs().SetInt("Controls", 1);
    LoadHome();
    Settings& s = OpenSettings();
    const int chosen = sensor ? 1 : 0;
    EXPECT_EQ(Active("SettingsPanel/Window/Controls/Tilt"), sensor);
    // Without a sensor the fallback is also written back: the stored 1 has become 0, and not just
    // the mode in use.
    EXPECT_EQ(prefs().GetInt("Controls"), chosen);
    EXPECT_EQ(platform::VehicleController::mobileControlMode.get(), chosen);
    const char* buttons[] = {"Buttons", "Tilt", "Steering"};
    // The index serves as both the mode number and the position of its button's name, so the order
    // of the names must follow the modes.
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(SpriteOf(std::string("SettingsPanel/Window/Controls/") + buttons[m]),
                m == chosen ? "ui/button_teal" : "ui/button_gray")
          << buttons[m];
    Click("SettingsPanel/Window/Controls/Steering");
    EXPECT_EQ(SpriteOf("SettingsPanel/Window/Controls/Steering"), "ui/button_teal");
    EXPECT_EQ(SpriteOf("SettingsPanel/Window/Controls/Buttons"), "ui/button_gray");
    s.Back();
  }
}

// One arrow press on the quality, which runs from 1 (low) to 3 (high).
struct QualityCase {
  int stored;
  bool increase;
  int expected;
};
class QualityArrowTest : public SettingsTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityArrowTest, TheArrowsStopAtLowAndHigh) {
  const QualityCase c = GetParam();
  prefs().SetInt("QualityLevel", c.stored);
  LoadHome();
  Settings& s = OpenSettings();
  EXPECT_EQ(game->device().qualityLevel(), c.stored);  // the stored choice applies again
  if (c.increase)
    s.IncreaseQuality();
  else
    s.DecreaseQuality();
  // The panel's own count, the stored value and the device's level are kept separately, so all
  // three are checked after the press.
  EXPECT_EQ(s.qualityLevel, c.expected);
  EXPECT_EQ(prefs().GetInt("QualityLevel"), c.expected);
  EXPECT_EQ(game->device().qualityLevel(), c.expected);
}

// The stored choice holds from the menu's start, before the settings panel was ever opened; a
// value out of range leaves the engine at high.
TEST_F(SettingsTest, TheStoredQualityHoldsWithoutOpeningTheSettings) {
  // The stored 0 and 7 lie outside 1 to 3 and both give 3. The first element names std::pair,
  // which fixes the type for the braced ones after it.
  for (auto [stored, applied] : {std::pair{1, 1}, {2, 2}, {3, 3}, {0, 3}, {7, 3}}) {
    prefs().SetInt("QualityLevel", stored);
    LoadHome();
    EXPECT_EQ(game->device().qualityLevel(), applied) << "stored " << stored;
  }
}

// The first two cases press against the ends, where 3 stays 3 and 1 stays 1; the other two leave
// the middle in each direction.
INSTANTIATE_TEST_SUITE_P(Limits, QualityArrowTest,
                         ::testing::Values(QualityCase{3, true, 3}, QualityCase{1, false, 1}, QualityCase{2, true, 3},
                                           QualityCase{2, false, 1}));

TEST_F(SettingsTest, AQualityButtonMarksItselfButTheArrowsKeepTheirCount) {
  // No quality is stored yet, so start-up writes the default 2, and that is what the settings
  // panel reads when it opens.
  LoadHome();
  Settings& s = OpenSettings();
  Click("SettingsPanel/Window/Quality/Low");
  EXPECT_EQ(prefs().GetInt("QualityLevel"), 1);
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Quality/Low"), "ui/button_teal");
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Quality/Medium"), "ui/button_gray");
  s.IncreaseQuality();  // counts from the medium read at the panel's start
  // The arrow goes from the panel's count of 2 to 3. Counting from the 1 just stored by the Low
  // button would have given 2.
  EXPECT_EQ(prefs().GetInt("QualityLevel"), 3);
  EXPECT_EQ(SpriteOf("SettingsPanel/Window/Quality/High"), "ui/button_teal");
}

}  // namespace
