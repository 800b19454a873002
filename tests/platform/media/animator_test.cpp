/*
 * Checks the Animator component: typed parameters, the state table they drive, the IK pass and
 * calls made by registered name. Tests either load an Animator from a small JSON scene or add one
 * to a new object, then set parameters, run frames and read the result. State changes and IK
 * passes happen while frames run, not at the moment a parameter is set. For the IK pass, a helper
 * component on the same object writes goals back into the Animator from OnIK.
 */
#include "media_fixture.h"

using namespace platform;

namespace {

// Pins the two hands to fixed points, the way a limb-pinning component does.
class HandPinner final : public Component {
 public:
  bool active = true;
  // Counts calls even while inactive, which lets a test tell a pass that set nothing from no pass
  // at all.
  int passes = 0;
  void OnIK(int layer) override {
    ++passes;
    EXPECT_EQ(layer, 0);
    if (!active) return;
    // Needs an Animator on the same object; the pointer is used without a check.
    auto* a = gameObject().GetComponent<Animator>();
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
    a->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    a->SetIKRotation(AvatarIKGoal::RightHand, EulerToQuat({0, 90, 0}));
    // The left hand gets a position but no rotation weight, so the test can check that an unset
    // weight stays 0.
    a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    a->SetIKPosition(AvatarIKGoal::LeftHand, {-1, 2, 3});
    a->SetLookAtWeight(0.5f);
    a->SetLookAtPosition({0, 1, 5});
  }
};

class AnimatorTest : public media_test::MediaContentTest {
 protected:
  // Wraps the component JSON in a scene with one object, "Crew", and loads it. A failed load is
  // recorded without stopping the test, so callers must check the result for null before using it.
  Animator* FromScene(const std::string& animatorJson) {
    content.Write("scenes/crew.json", R"({"objects": [{"name": "Crew", "components": [)" + animatorJson + "]}]}");
    EXPECT_TRUE(engine().LoadSceneNow("crew"));
    auto* o = engine().FindPath("/Crew");
    return o ? o->GetComponent<Animator>() : nullptr;
  }
};

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndRebindRestoresDefaults) {
  auto* a = FromScene(R"({"type": "Animator", "parameters": [
      {"name": "state", "type": "Int", "defaultInt": 0},
      {"name": "open", "type": "Bool", "defaultBool": true},
      {"name": "speed", "type": "Float", "defaultFloat": 1.5},
      {"name": "honk", "type": "Trigger"}]})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetInteger("state"), 0);
  EXPECT_TRUE(a->GetBool("open"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1.5f);

  a->SetInteger("state", 2);
  a->SetBool("open", false);
  a->SetFloat("speed", 3);
  a->SetTrigger("honk");
  a->SetBool("fill", true);  // not declared: added on first use
  EXPECT_EQ(a->GetInteger("state"), 2);
  EXPECT_TRUE(a->GetBool("honk"));
  EXPECT_TRUE(a->GetBool("fill"));

  // Declared parameters return to the defaults in the JSON. "fill" has no declared default and
  // falls back to false, but it stays in the list.
  a->Rebind();
  EXPECT_EQ(a->GetInteger("state"), 0);
  EXPECT_TRUE(a->GetBool("open"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1.5f);
  EXPECT_FALSE(a->GetBool("honk"));
  EXPECT_FALSE(a->GetBool("fill"));
  EXPECT_TRUE(a->HasParameter("fill"));
}

TEST_F(AnimatorTest, WrongTypeWritesAreIgnoredAndLogged) {
  auto* a = engine().CreateObject("Truck")->AddComponent<Animator>();
  a->SetInteger("state", 1);
  // The first write made "state" an Int, so this one is refused, and reading it as a Bool gives
  // false although its value is 1.
  a->SetBool("state", true);
  EXPECT_EQ(a->GetInteger("state"), 1);
  EXPECT_FALSE(a->GetBool("state"));
  EXPECT_TRUE(Log::Contains("parameter \"state\" is a Int, not a Bool"));
  EXPECT_EQ(a->GetInteger("unknown"), 0);
  EXPECT_FALSE(a->HasParameter("unknown")) << "reading does not add a parameter";
}

TEST_F(AnimatorTest, StateTableFollowsParametersAndUsesUpTriggers) {
  auto* a = FromScene(R"({"type": "Animator",
      "parameters": [{"name": "state", "type": "Int"}, {"name": "reset", "type": "Trigger"}],
      "states": ["Idle", "Wash", "Done"],
      "transitions": [
        {"from": "Idle", "to": "Wash", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 1}]},
        {"from": "Wash", "to": "Done", "conditions": [{"parameter": "state", "mode": "Equals", "threshold": 2}],
         "exitTime": 0.5},
        {"from": "Any", "to": "Idle", "conditions": [{"parameter": "reset", "mode": "If"}]}]})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->currentState(), "Idle");
  a->SetInteger("state", 1);
  Frames(1);
  EXPECT_EQ(a->currentState(), "Wash");
  a->SetInteger("state", 2);
  // The condition already holds, but the transition also waits for exitTime: ten frames fall short
  // of it, forty in all are past it.
  Frames(10);
  EXPECT_EQ(a->currentState(), "Wash") << "exit time not reached yet";
  Frames(30);
  EXPECT_EQ(a->currentState(), "Done");
  // Leaves Done through the "Any" transition. "state" is still 2, so the way out of Idle, which
  // asks for 1, does not fire at once.
  a->SetTrigger("reset");
  Frames(1);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_FALSE(a->GetBool("reset")) << "the transition used the trigger up";
  // Moves to Wash first, so that Rebind has a state to undo.
  a->SetInteger("state", 1);
  Frames(1);
  a->Rebind();
  EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, IkPassRecordsTheGoalsSetInOnIK) {
  auto* o = engine().CreateObject("Worker");
  auto* a = o->AddComponent<Animator>();
  auto* pin = o->AddComponent<HandPinner>();
  Frames(1);
  EXPECT_EQ(pin->passes, 0) << "no pass unless ikPass is on";

  a->ikPass = true;
  Frames(1);
  EXPECT_EQ(pin->passes, 1);
  EXPECT_EQ(a->ikPassCount(), 1);
  const IKGoalState& right = a->ikGoal(AvatarIKGoal::RightHand);
  EXPECT_FLOAT_EQ(right.positionWeight, 1);
  EXPECT_FLOAT_EQ(right.rotationWeight, 1);
  EXPECT_EQ(right.position, Vec3(1, 2, 3));
  // For unit quaternions a dot product of 1 means the same rotation, without comparing the four
  // parts one by one.
  EXPECT_NEAR(glm::dot(right.rotation, EulerToQuat({0, 90, 0})), 1.f, 1e-6f);
  EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::LeftHand), Vec3(-1, 2, 3));
  EXPECT_FLOAT_EQ(a->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0);
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0);
  EXPECT_FLOAT_EQ(a->lookAtWeight(), 0.5f);

  pin->active = false;  // pinning switched off: the next pass leaves every goal unweighted
  Frames(1);
  // The pinner returned without writing anything, so the weight is 0 only if the Animator clears
  // old weights before each pass.
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
  pin->SetEnabled(false);
  Frames(1);
  // One pass while pinning and one while inactive; the third frame adds none.
  EXPECT_EQ(pin->passes, 2) << "disabled components take no part";
}

TEST_F(AnimatorTest, RegisteredCallsWorkByName) {
  auto* a = engine().CreateObject("Barrier")->AddComponent<Animator>();
  a->SetTrigger("open");
  const MethodDesc* reset = a->type()->FindMethod("ResetTrigger");
  ASSERT_TRUE(reset);
  // A single argument is passed as it is, not wrapped in a list.
  reset->call(a, "open");
  EXPECT_FALSE(a->GetBool("open"));
}

}  // namespace
