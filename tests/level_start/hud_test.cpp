// The level's HUD at each supported screen size, with the ad banner up: the goal arrow at the
// screen's edge keeps clear of the HUD's buttons and panels wherever the goal lies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "core/energy_refill.h"
#include "level/game_manager.h"
#include "level/goal_guide.h"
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

// What the player reads or presses while driving, by path under the game canvas.
const char* const kHud[] = {
    "GameplayPanel/CoinsBox",
    "GameplayPanel/CashBox",
    "GameplayPanel/HitBox",
    "GameplayPanel/TimerBox",
    "GameplayPanel/TaskBox",
    "GameplayPanel/EnergyBar",
    "GameplayPanel/EnergyTextBox",
    "GameplayPanel/PauseButton",
    "GameplayPanel/ResetButton",
    "RccControlPanel/Buttons/Left",
    "RccControlPanel/Buttons/Right",
    "RccControlPanel/Buttons/Brake",
    "RccControlPanel/Buttons/Throttle",
    "GameplayPanel/InfoBox",
    "StaticConversationPopup",
    "TaskSuccessPanel",
};

class HudTest : public testing_support::GameFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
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
    for (int i = 0; i < 10 && gm->timeLeft == 0; ++i) gm->NextConversation();
    ASSERT_GT(gm->timeLeft, 0) << "the level did not start";
    Seconds(1);
  }
  void TearDown() override {
    game->ads().ClearOverrides();
    GameFixture::TearDown();
  }
  SceneObject* Hud(const std::string& path) {
    SceneObject* o = engine().FindPath("/GameCanvas/" + path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  // The HUD parts shown now, and the banners, with their names.
  std::vector<std::pair<std::string, UiRect>> Shown() {
    std::vector<std::pair<std::string, UiRect>> out;
    for (const char* path : kHud)
      if (SceneObject* o = Hud(path); o && o->activeInHierarchy()) out.emplace_back(path, ScreenRectOf(*o));
    for (const UiRect& b : LayoutOverlays(screen, sdk::AdsHub::Current()).banners) out.emplace_back("banner", b);
    return out;
  }

  Vec2 screen;
  GameManager* gm = nullptr;
};

TEST_P(HudTest, TheGoalArrowKeepsClearOfTheHudWhereverTheGoalLies) {
  ASSERT_FALSE(LayoutOverlays(screen, sdk::AdsHub::Current()).banners.empty()) << "the level shows its banner";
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
  // Once as the road is driven, once with the messages a level puts up over it.
  for (bool messages : {false, true}) {
    for (const Goal& g : goals) {
      SCOPED_TRACE(std::string(g.where) + (messages ? ", messages up" : ""));
      for (const char* m : {"GameplayPanel/InfoBox", "StaticConversationPopup", "TaskSuccessPanel"})
        Hud(m)->SetActive(messages);
      Vec3 right = v.right(), ahead = v.forward();
      right.y = ahead.y = 0;
      marker->transform().SetPosition(v.position() + glm::normalize(right) * g.right + glm::normalize(ahead) * g.ahead);
      Seconds(0.5);
      if (!arrow->activeInHierarchy()) continue;
      ++shown;
      const UiRect a = ScreenRectOf(*arrow), d = ScreenRectOf(*distance);
      EXPECT_TRUE(Inside(a, screen) && Inside(d, screen)) << "the arrow leaves the screen";
      for (const auto& [name, r] : Shown()) {
        EXPECT_FALSE(Overlap(a, r)) << "the arrow covers " << name;
        EXPECT_FALSE(Overlap(d, r)) << "the distance covers " << name;
      }
    }
  }
  EXPECT_GE(shown, 12) << "most of these goals lie off screen";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudTest,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{960, 720}, ScreenSize{1920, 1080},
                                           ScreenSize{390, 844}, ScreenSize{844, 390}, ScreenSize{1280, 1024},
                                           ScreenSize{2560, 1080}),
                         SizeName);

}  // namespace
