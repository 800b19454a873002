// The hand wash's alpha steps and hand-back, and the drive-through's phases, brush targets and end.
#include <gtest/gtest.h>

#include <functional>

#include "level/level_fixture.h"
#include "platform/media/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "stations/blades.h"
#include "stations/wash_store_handler.h"
#include "stations/washing_handler.h"

using namespace game;

namespace {

using platform::Vec3;

class WashTest : public testing_support::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    gm->dirtMat = std::make_shared<platform::Material>();
    gm->soapMat = std::make_shared<platform::Material>();
    gm->dirtMat->SetColor("_Color", {0.4f, 0.3f, 0.2f, 1});
    gm->soapMat->SetColor("_Color", {1, 1, 1, 0});
    gm->rccControlPanel = Panel("RccControlPanel");
    gm->gameplayPanel = Panel("GameplayPanel");
  }
  float Dirt() { return gm->dirtMat->GetColor("_Color").a; }
  float Soap() { return gm->soapMat->GetColor("_Color").a; }
  // Frames until the condition holds (checked after each), or -1 after `limit`.
  int Until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(WashTest, TheHandWashStepsTheDirtOffAndHandsBackAfterFourteenSecondsEveryTime) {
  // The wash is the chain's middle task: its report moves the chain on by one.
  ::Task wash = MakeTask(TaskType::Wash);
  UseChain({MakeTask(TaskType::Park), wash, MakeTask(TaskType::InstantiateVan), MakeTask(TaskType::Park)});
  auto* crew = engine().CreateObject("Crew");
  crew->SetActive(false);
  auto* animator = crew->AddComponent<platform::Animator>();
  auto* hand = crew->AddComponent<WashingHandler>();
  hand->SetEnabled(false);
  crew->SetActive(true);

  const float expected[] = {0.85f, 0.75f, 0.6f, 0.45f, 0.3f, 0.15f, 0};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    gm->currentTask = 1;
    gm->rccControlPanel->SetActive(false);
    gm->gameplayPanel->SetActive(false);
    gm->dirtMat->SetColor("_Color", {0.4f, 0.3f, 0.2f, round == 0 ? 1.f : 0.1f});
    hand->SetEnabled(true);
    EXPECT_EQ(animator->GetInteger("state"), 1);
    Frames(59);
    EXPECT_FLOAT_EQ(Dirt(), round == 0 ? 1.f : 0.1f);
    Frames(1);
    for (int k = 0; k < 7; ++k) {
      EXPECT_FLOAT_EQ(Dirt(), expected[k]) << "at " << k + 1 << " s";
      if (k < 6) Frames(60);
    }
    EXPECT_EQ(gm->dirtMat->GetColor("_Color").r, 0.4f);
    EXPECT_EQ(animator->GetInteger("state"), 2);
    Frames(60 * 7 - 1);
    EXPECT_TRUE(hand->enabled());
    EXPECT_EQ(gm->currentTask, 1);
    Frames(1);
    EXPECT_FALSE(hand->enabled());
    EXPECT_TRUE(Active(gm->rccControlPanel));
    EXPECT_TRUE(Active(gm->gameplayPanel));
    EXPECT_EQ(gm->currentTask, 3);
  }
}

// A drive-through station built the way content builds it, with the vehicle's collider under it.
class DriveThroughTest : public WashTest {
 protected:
  struct Station {
    WashStoreHandler* wash;
    platform::Transform* brush[3];
  };
  platform::SceneObject* Child(platform::SceneObject* parent, const std::string& name, Vec3 pos = {0, 0, 0},
                               bool active = true) {
    auto* o = engine().CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetLocalPosition(pos);
    o->SetActive(active);
    return o;
  }
  platform::Animator* AnimatorWithEffects(platform::SceneObject* root, const std::string& name, int nozzles) {
    auto* o = Child(root, name);
    auto* a = o->AddComponent<platform::Animator>();
    a->SetEnabled(false);
    for (int i = 0; i < nozzles; ++i) Child(Child(o, name + "Nozzle" + std::to_string(i)), "Effect", {}, false);
    return a;
  }
  // Brush 1 looks along its right axis (turned to face -z), brush 2 down, brush 3 along its up axis
  // (turned upside down). `at` is the station's position in the world.
  Station Build(bool shine, Vec3 at, Vec3 b1, Vec3 b2, Vec3 b3) {
    auto* root = Child(nullptr, "DriveThrough", at, false);
    auto* wash = root->AddComponent<WashStoreHandler>();
    wash->shineWash = shine;
    wash->showerAnimator = AnimatorWithEffects(root, "Shower", 2);
    wash->waterAnimator = AnimatorWithEffects(root, "Sprayer", 1);
    wash->cleanerAnimator = AnimatorWithEffects(root, "Cleaners", 0);
    Station s{wash, {}};
    Vec3 pos[3] = {b1, b2, b3};
    for (int i = 0; i < 3; ++i) {
      auto* brush = Child(root, "Brush" + std::to_string(i + 1), pos[i]);
      brush->AddComponent<Blades>()->SetEnabled(false);
      if (i == 0)
        Child(brush, "Effect", {}, false);
      else
        Child(Child(brush, "Roller"), "Effect", {}, false);
      s.brush[i] = &brush->transform();
    }
    s.brush[0]->SetLocalEulerAngles({0, 90, 0});
    s.brush[2]->SetLocalEulerAngles({180, 0, 0});
    wash->cleaner1 = s.brush[0];
    wash->cleaner2 = s.brush[1];
    wash->cleaner3 = s.brush[2];
    gm->blackScreen = engine().CreateObject("BlackScreen")->AddComponent<platform::Image>();
    return s;
  }
  // A van-sized box: front face at z = 2.4, roof at y = 2.6 (world).
  void Vehicle(Vec3 at) {
    auto* v = engine().CreateObject("Van");
    v->transform().SetPosition(at);
    v->AddComponent<platform::BoxCollider>()->size = {2, 1.6f, 4.8f};
    Frames(1);  // the collider enters the world at the next step
  }
  static bool Effect(platform::Animator* a, size_t nozzle) {
    return a->transform().GetChild(nozzle)->GetChild(0)->gameObject().activeSelf();
  }
};

TEST_F(DriveThroughTest, TheWashRunsItsPhasesWithAndWithoutTheShineFoam) {
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Brush)});
  for (bool shine : {false, true}) {
    SCOPED_TRACE(shine);
    gm->isGameOver = false;
    gm->soapMat->SetColor("_Color", {1, 1, 1, 0});
    gm->dirtMat->SetColor("_Color", {0.4f, 0.3f, 0.2f, 1});
    Station s = Build(shine, {0, 0, 0}, {0, 1.2f, 3.5f}, {0, 3, 1}, {0, 3, -1});
    s.wash->blackScreenColor = {0.1f, 0.1f, 0.1f, 0.7f};
    s.wash->gameObject().SetActive(true);
    platform::Animator* shower = s.wash->showerAnimator.get();
    platform::Animator* sprayer = s.wash->waterAnimator.get();
    platform::Animator* cleaners = s.wash->cleanerAnimator.get();
    bool sprayed = false;
    // The fade starts from clear, keeping the colour of the scene data: 50 steps up, 50 down, one
    // at each end of frame (the first two in the frame the station wakes in).
    Frames(1);
    EXPECT_NEAR(gm->blackScreen->color.a, 0.04f, 1e-5);
    EXPECT_FLOAT_EQ(gm->blackScreen->color.r, 0.1f);
    Frames(48);
    EXPECT_NEAR(gm->blackScreen->color.a, 1.f, 1e-4);
    EXPECT_NEAR(Until([&] { return shower->enabled(); }), 50 + 60, 2);
    EXPECT_NEAR(gm->blackScreen->color.a, 0.f, 1e-4);
    EXPECT_TRUE(Effect(shower, 0) && Effect(shower, 1));
    EXPECT_FLOAT_EQ(Dirt(), 1);
    EXPECT_NEAR(Until([&] { return Dirt() < 1; }), 60, 2);
    EXPECT_FLOAT_EQ(Dirt(), 0.75f);
    EXPECT_NEAR(Until([&] { return Dirt() == 0; }), 180, 2);
    EXPECT_FALSE(shower->enabled() || Effect(shower, 0) || Effect(shower, 1));
    auto brushesOn = [&] {
      sprayed = sprayed || sprayer->enabled();
      return s.brush[0]->gameObject().GetComponent<Blades>()->enabled();
    };
    if (shine) {
      EXPECT_NEAR(Until([&] { return sprayer->enabled(); }), 100, 2);
      EXPECT_TRUE(Effect(sprayer, 0));
      EXPECT_NEAR(Until([&] { return Soap() == 1; }), 240, 2);
      EXPECT_FALSE(sprayer->enabled() || Effect(sprayer, 0));
      EXPECT_NEAR(Until(brushesOn), 100 + 40, 2);
    } else {
      EXPECT_NEAR(Until(brushesOn), 100 + 40, 2);
      EXPECT_FALSE(sprayed);
    }
    EXPECT_TRUE(s.brush[0]->GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(s.brush[1]->GetChild(0)->GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(s.brush[2]->GetChild(0)->GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(cleaners->enabled());
    // The soap overlay goes from 0.75 whether or not foam went on.
    EXPECT_NEAR(Until([&] { return Soap() > 0 && Soap() < 1; }), 60, 2);
    EXPECT_FLOAT_EQ(Soap(), 0.75f);
    EXPECT_NEAR(Until([&] { return Soap() == 0; }), 180, 2);
    EXPECT_FALSE(cleaners->enabled());
    EXPECT_NEAR(Until([&] { return gm->isGameOver; }), 60, 2);
    // The spinners stay on after the level ends.
    Frames(30);
    EXPECT_TRUE(s.brush[2]->gameObject().GetComponent<Blades>()->enabled());
    engine().Destroy(&s.wash->gameObject());
    Frames(1);
  }
}

TEST_F(DriveThroughTest, BrushesStopAtTheVehicleOrStayWhereTheirRayFindsNothing) {
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Brush)});
  // The bay stands away from the world's origin: the targets are taken in the station's space.
  const Vec3 at{-12, 0, 14};
  Vehicle(at + Vec3(0, 1.8f, 0));
  // A dome beside it with its top at 2.6 (a sphere: a box's collision margin would hide a surface
  // this close to the ray's start).
  auto* dome = engine().CreateObject("Dome");
  dome->transform().SetPosition(at + Vec3(5, 2.1f, 1));
  dome->AddComponent<platform::SphereCollider>()->radius = 0.5f;
  struct Case {
    const char* what;
    Vec3 start[3];
    Vec3 end[3];
  };
  const Case cases[] = {
      // Brush 1 is 1.1 in front (it moves 1.1), brush 2 is 0.005 above the dome (one step does),
      // brush 3 is beside the van: its ray misses and it stays.
      {"in reach", {{0, 1.2f, 3.5f}, {5, 2.605f, 1}, {3, 3, -1}}, {{0, 1.2f, 2.4f}, {5, 2.6f, 1}, {3, 3, -1}}},
      // 2 units in front: 40 steps of 0.03 leave it 0.8 short; 0.9 above: 0.5 short.
      {"out of reach", {{0, 1.2f, 4.4f}, {0, 3.5f, 1}, {0, 2.9f, -1}}, {{0, 1.2f, 3.2f}, {0, 3.1f, 1}, {0, 2.6f, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gm->isGameOver = false;
    Station s = Build(false, at, c.start[0], c.start[1], c.start[2]);
    s.wash->gameObject().SetActive(true);
    int moving = Until([&] { return s.brush[0]->localPosition() != c.start[0]; });
    EXPECT_NEAR(moving, 100 + 60 + 240 + 100, 3);
    if (c.start[1].y - c.end[1].y < 0.01f) {
      EXPECT_EQ(s.brush[1]->localPosition(), c.end[1]) << "in one step";
    }
    Frames(45);
    for (int i = 0; i < 3; ++i) {
      Vec3 p = s.brush[i]->localPosition();
      EXPECT_NEAR(glm::length(p - c.end[i]), 0, 1e-3)
          << "brush " << i + 1 << " at " << p.x << ", " << p.y << ", " << p.z;
    }
    engine().Destroy(&s.wash->gameObject());
    Frames(1);
  }
}

}  // namespace
