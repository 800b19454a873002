// The level's HUD at each supported screen size, a phone held upright included, with the ad banner
// up: the parts keep apart, on screen and clear of the banner, in the briefing and on the road,
// and the goal arrow at the screen's edge keeps clear of them wherever the goal lies.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/game_fixture.h"
#include "core/energy_refill.h"
#include "level/game_manager.h"
#include "platform/media/camera.h"
#include "platform/pointer/overlay_layout.h"
#include "platform/sdk/ads_hub.h"
#include "platform/ui/ui_system.h"

using namespace game;
using namespace platform;

namespace {

struct ScreenSize {
  int width, height;
};

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Rectangles that share an edge, give or take a rounding, do not overlap.
bool Overlap(const UiRect& a, const UiRect& b) {
  const float e = 0.01f;
  return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e && b.min.y < a.max.y - e;
}
bool Inside(const UiRect& in, Vec2 screen) {
  return in.min.x >= -0.5f && in.min.y >= -0.5f && in.max.x <= screen.x + 0.5f && in.max.y <= screen.y + 0.5f;
}

using Parts = std::vector<std::pair<std::string, UiRect>>;

// What the player reads or presses while driving, by path under the game canvas.
const std::vector<const char*> kDriving = {
    "GameplayPanel/CoinsBox",           "GameplayPanel/CashBox",         "GameplayPanel/HitBox",
    "GameplayPanel/TimerBox",           "GameplayPanel/TaskBox",         "GameplayPanel/EnergyBar",
    "GameplayPanel/EnergyTextBox",      "GameplayPanel/PauseButton",     "GameplayPanel/ResetButton",
    "RccControlPanel/Buttons/Left",     "RccControlPanel/Buttons/Right", "RccControlPanel/Buttons/Brake",
    "RccControlPanel/Buttons/Throttle",
};
// The messages a level puts up over the road for a while, one at a time.
const std::vector<const char*> kMessages = {"GameplayPanel/InfoBox", "StaticConversationPopup", "TaskSuccessPanel"};
// The caller and her words; the button to go on sits on the corner of her bubble.
const std::vector<const char*> kBriefing = {"ConversationPanel/CallGirl", "ConversationPanel/Bubble"};

class HudTest : public testing_support::GameFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  // Level 0 in its briefing, on a screen of the size under test.
  void SetUp() override {
    GameFixture::SetUp();
    const ScreenSize s = GetParam();
    screen = Vec2(float(s.width), float(s.height));
    game->device().SetScreenSize(s.width, s.height);
    UiSystem::Current()->SetScreenSize(s.width, s.height);
    Camera::SetScreenSize(screen);
    game->ads().ForceReady(sdk::Network::AdMob, sdk::Format::Banner);
    prefs().SetInt("PrivacyPolicy", 1);
    ASSERT_TRUE(engine().LoadSceneNow("home"));
    prefs().SetInt("Mode", 1);
    prefs().SetInt("CurrentLevel", 0);
    EnergyRefill::instance.get()->energyPoints = 10;
    ASSERT_TRUE(engine().LoadSceneNow("game"));
    gm = GameManager::instance.get().get();
    Seconds(3.1);
  }
  void TearDown() override {
    game->ads().ClearOverrides();
    GameFixture::TearDown();
  }
  void Drive() {
    for (int i = 0; i < 10 && gm->timeLeft == 0; ++i) gm->NextConversation();
    ASSERT_GT(gm->timeLeft, 0) << "the level did not start";
    Seconds(1);
  }
  SceneObject* Hud(const std::string& path) {
    SceneObject* o = engine().FindPath("/GameCanvas/" + path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  // Those of the parts shown now.
  Parts Shown(const std::vector<const char*>& paths) {
    Parts out;
    for (const char* path : paths)
      if (SceneObject* o = Hud(path); o && o->activeInHierarchy()) out.emplace_back(path, ScreenRectOf(*o));
    return out;
  }
  Parts Banners() {
    Parts out;
    for (const UiRect& b : LayoutOverlays(screen, sdk::AdsHub::Current()).banners) out.emplace_back("banner", b);
    return out;
  }
  // Every part on screen, apart from every other and from the banner.
  void ExpectApart(const Parts& parts) {
    const Parts banners = Banners();
    ASSERT_FALSE(banners.empty()) << "the level shows its banner";
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_TRUE(Inside(parts[i].second, screen)) << parts[i].first << " leaves the screen";
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(parts[i].second, parts[j].second)) << parts[i].first << " meets " << parts[j].first;
      for (const auto& [name, b] : banners)
        EXPECT_FALSE(Overlap(parts[i].second, b)) << parts[i].first << " lies under the " << name;
    }
  }

  Vec2 screen;
  GameManager* gm = nullptr;
};

TEST_P(HudTest, TheBriefingsPartsKeepApart) {
  ASSERT_TRUE(Hud("ConversationPanel/NextConversationButton")->activeInHierarchy());
  ExpectApart(Shown(kBriefing));
  ExpectApart(Shown({"ConversationPanel/NextConversationButton"}));
}

TEST_P(HudTest, TheJobChoiceKeepsApartFromTheMessageOverIt) {
  // Level 7 offers two jobs while its message about the traffic stands over the road.
  prefs().SetInt("CurrentLevel", 7);
  EnergyRefill::instance.get()->energyPoints = 10;
  ASSERT_TRUE(engine().LoadSceneNow("game"));
  gm = GameManager::instance.get().get();
  ASSERT_TRUE(gm->levelObjective && gm->levelObjective->taskHandler.hasTwoOptions);
  Seconds(3.1);
  ASSERT_TRUE(Hud("ConversationPanel/JobsPanel")->activeInHierarchy());
  ASSERT_TRUE(Hud("StaticConversationPopup")->activeInHierarchy());
  Parts parts = Shown(
      {"ConversationPanel/JobsPanel/Job1Button", "ConversationPanel/JobsPanel/Job2Button", "StaticConversationPopup"});
  ASSERT_EQ(parts.size(), 3u);
  for (const auto& part : Shown(kBriefing)) parts.push_back(part);
  ExpectApart(parts);
}

TEST_P(HudTest, TheHudsPartsKeepApartWithAnyMessageUp) {
  Drive();
  ASSERT_EQ(Shown(kDriving).size(), kDriving.size());
  ExpectApart(Shown(kDriving));
  for (const char* m : kMessages) {
    SCOPED_TRACE(m);
    Hud(m)->SetActive(true);
    Frames(1);
    Parts parts = Shown(kDriving);
    parts.emplace_back(m, ScreenRectOf(*Hud(m)));
    ExpectApart(parts);
    Hud(m)->SetActive(false);
  }
}

TEST_P(HudTest, TheGoalArrowKeepsClearOfTheHudWhereverTheGoalLies) {
  Drive();
  SceneObject* marker = nullptr;
  for (SceneObject* o : engine().FindAllWithTag("ParkingPoint"))
    if (o->activeInHierarchy()) marker = o;
  ASSERT_TRUE(marker);
  SceneObject* arrow = Hud("GameplayPanel/GoalPointer");
  SceneObject* distance = Hud("GameplayPanel/GoalPointer/Distance");
  struct Goal {
    const char* where;
    float right, ahead;  // metres from the vehicle, along its own axes
  } goals[] = {
      {"behind", 0, -60},
      {"behind left", -40, -40},
      {"behind right", 40, -40},
      {"left", -80, 4},
      {"right", 80, 4},
      {"far ahead left", -220, 160},
      {"far ahead right", 220, 160},
      {"just behind left", -12, -6},
      {"just behind right", 12, -6},
      {"ahead, high left", -30, 10},
      {"ahead, high right", 30, 10},
  };
  int shown = 0;
  const Transform& v = *gm->vehicleTransform;
  SceneObject* eyeObject = engine().FindPath("/GameCamera");
  ASSERT_TRUE(eyeObject);
  const Camera* eye = eyeObject->GetComponent<Camera>();
  ASSERT_TRUE(eye);
  // Once as the road is driven, once with the messages a level puts up over it.
  for (bool messages : {false, true}) {
    for (const Goal& g : goals) {
      SCOPED_TRACE(std::string(g.where) + (messages ? ", messages up" : ""));
      for (const char* m : kMessages) Hud(m)->SetActive(messages);
      Vec3 right = v.right(), ahead = v.forward();
      right.y = ahead.y = 0;
      marker->transform().SetPosition(v.position() + glm::normalize(right) * g.right + glm::normalize(ahead) * g.ahead);
      Seconds(0.5);
      if (!arrow->activeInHierarchy()) continue;
      ++shown;
      const UiRect a = ScreenRectOf(*arrow), d = ScreenRectOf(*distance);
      EXPECT_TRUE(Inside(a, screen) && Inside(d, screen)) << "the arrow leaves the screen";
      Parts parts = Shown(kDriving);
      for (const auto& m : Shown(kMessages)) parts.push_back(m);
      for (const auto& b : Banners()) parts.push_back(b);
      for (const auto& [name, r] : parts) {
        EXPECT_FALSE(Overlap(a, r)) << "the arrow covers " << name;
        EXPECT_FALSE(Overlap(d, r)) << "the distance covers " << name;
      }
      // Nor does it sit on the player's own vehicle, low in the middle of the screen.
      const Vec2 view = Camera::ScreenSize();
      for (float up : {0.3f, 1.2f}) {
        const Vec3 p = eye->WorldToScreenPoint(v.position() + Vec3(0, up, 0), view);
        const Vec2 at = Vec2(p.x, p.y) * screen / view;
        EXPECT_FALSE(p.z > 0 && at.x > a.min.x && at.x < a.max.x && at.y > a.min.y && at.y < a.max.y)
            << "the arrow covers the vehicle";
      }
    }
  }
  EXPECT_GE(shown, 12) << "most of these goals lie off screen";
}

// The web build's phone size upright and on its side, and the window sizes of the desktop.
INSTANTIATE_TEST_SUITE_P(Sizes, HudTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{960, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{1280, 1024}, ScreenSize{2560, 1080}, ScreenSize{390, 844},
                                           ScreenSize{360, 800}, ScreenSize{844, 390}),
                         SizeName);

}  // namespace
