// A figure's limbs move with its animator's state and with its own movement over the ground.
#include <algorithm>
#include <cmath>

#include "media_fixture.h"

using namespace platform;
using media_test::MediaTest;

namespace {

// A figure: joints named as the people models name them, the left leg built turned a quarter
// about y (the rig works from each limb's built pose), an animator with an Idle, a Wash and a
// Hammer state chosen by "state", and a rig that scrubs while washing and hammers.
class LimbRigTest : public MediaTest {
 protected:
  SceneObject* figure = nullptr;
  LimbRig* rig = nullptr;
  Animator* animator = nullptr;

  void SetUp() override {
    std::vector<std::string> errors;
    auto roots = Build(Json::parse(R"([{
      "name": "Figure",
      "components": [
        {"type": "Animator", "parameters": [{"name": "state", "type": "Int"}], "states": ["Idle", "Wash", "Hammer"],
         "transitions": [{"from": "Any", "to": "Wash", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 1}]},
                         {"from": "Any", "to": "Hammer", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 2}]},
                         {"from": "Any", "to": "Idle", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 0}]}]},
        {"type": "LimbRig", "motions": [{"state": "Wash", "motion": "Scrub"}, {"state": "Hammer", "motion": "Hammer"}]}],
      "children": [
        {"name": "Body", "transform": {"pos": [0, 0.95, 0]}}, {"name": "Head", "transform": {"pos": [0, 1.57, 0]}},
        {"name": "ArmL", "transform": {"pos": [-0.28, 1.5, 0]}}, {"name": "ArmR", "transform": {"pos": [0.28, 1.5, 0]}},
        {"name": "LegL", "transform": {"pos": [-0.1, 0.95, 0], "rot": [0, 90, 0]}}, {"name": "LegR", "transform": {"pos": [0.1, 0.95, 0]}}]
    }])"),
                       errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    figure = roots[0];
    rig = figure->GetComponent<LimbRig>();
    animator = figure->GetComponent<Animator>();
    Frames(1);
  }
  Transform& Limb(const char* name) { return *figure->transform().Find(name); }
  // Where a limb's far end (0.62 m down it, a hand or a foot) points, in the figure's frame.
  Vec3 Down(const char* name) { return Limb(name).localRotation() * Vec3(0, -1, 0); }
  float Degrees(const Quat& a, const Quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }
};

TEST_F(LimbRigTest, StandingStillTheLegsKeepTheirBuiltPoseAndTheArmsHangNearlyStill) {
  const Quat legL = EulerToQuat({0, 90, 0});
  float armSwing = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    EXPECT_EQ(rig->current(), LimbMotion::Idle);
    EXPECT_LT(Degrees(Limb("LegL").localRotation(), legL), 0.01f);
    EXPECT_LT(Degrees(Limb("LegR").localRotation(), Quat(1, 0, 0, 0)), 0.01f);
    armSwing = std::max(armSwing, glm::degrees(std::acos(std::clamp(-Down("ArmR").y, -1.f, 1.f))));
  }
  EXPECT_LT(armSwing, 8.f);
}

TEST_F(LimbRigTest, WalkingSwingsTheLegsBothWaysAgainstTheArmsAndStoppingEndsIt) {
  float forward = 0, back = 0;
  bool opposite = true;
  for (int i = 0; i < 90; ++i) {  // 1.5 s at 1.5 m/s: more than one stride
    figure->transform().SetPosition(figure->transform().position() + Vec3(0, 0, 1.5f / 60));
    Frames(1);
    if (i < 10) continue;  // the speed is smoothed in
    EXPECT_EQ(rig->current(), LimbMotion::Walk) << "frame " << i;
    float leg = Down("LegR").z, arm = Down("ArmR").z;
    forward = std::max(forward, leg);
    back = std::min(back, leg);
    if (std::abs(leg) > 0.2f && leg * arm > 0) opposite = false;
  }
  EXPECT_GT(forward, 0.3f);
  EXPECT_LT(back, -0.3f);
  EXPECT_TRUE(opposite) << "an arm swings against the leg on its side";
  for (int i = 0; i < 60 && rig->current() != LimbMotion::Idle; ++i) Frames(1);
  EXPECT_EQ(rig->current(), LimbMotion::Idle);
  EXPECT_LT(Degrees(Limb("LegR").localRotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(LimbRigTest, TheStateChoosesTheMotionOverWalking) {
  animator->SetInteger("state", 1);
  Vec3 lowest(1), highest(-1);
  for (int i = 0; i < 60; ++i) {
    figure->transform().SetPosition(figure->transform().position() + Vec3(0.02f, 0, 0));  // it moves, yet scrubs
    Frames(1);
    EXPECT_EQ(rig->current(), LimbMotion::Scrub);
    Vec3 hand = Down("ArmR");
    EXPECT_GT(hand.z, 0.6f) << "the scrubbing hand is out in front";
    lowest = glm::min(lowest, hand);
    highest = glm::max(highest, hand);
  }
  EXPECT_GT(glm::length(highest - lowest), 0.2f) << "the hand circles";

  // Hammering: up slowly, down hard, again and again.
  animator->SetInteger("state", 2);
  float top = -1, bottom = 1;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    EXPECT_EQ(rig->current(), LimbMotion::Hammer);
    top = std::max(top, Down("ArmR").y);
    bottom = std::min(bottom, Down("ArmR").y);
  }
  EXPECT_GT(top, 0.5f) << "raised over the shoulder";
  EXPECT_LT(bottom, -0.3f) << "brought down";

  animator->SetInteger("state", 0);
  Frames(2);
  EXPECT_EQ(rig->current(), LimbMotion::Idle);
}

}  // namespace
