#include <cmath>

#include "driving_fixture.h"
#include "platform/packages/driving/driving_math.h"

namespace driving_test {
namespace {

class TrailerTest : public DrivingTest {
 protected:
  TrailerTest() {
    Ground();
    car = Car({0, 0.45f, 0});
    SceneObject* t = engine.CreateObject("Trailer", &car->transform());
    t->transform().SetLocalPosition({0, 0.3f, -6.2f});
    // The body, the collider and both coupling points are set before the first frame runs, so the
    // physics starts from a finished trailer.
    auto* rb = t->AddComponent<Rigidbody>();
    rb->mass = 600;
    auto* box = t->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.2f, 4};
    box->center = {0, 1.0f, 0};
    trailer = t->AddComponent<Trailer>();
    trailer->hitchPoint = {0, 0, 3.0f};  // 1 m in front of its box
    trailer->axlePoint = {0, 0, -1};
    Seconds(0.5f);
  }
  // Distance in world space between the hitch on the towing side and the trailer's own hitch
  // point. It is 0 when the two coincide, so any growth means the coupling is stretching.
  float HitchGap() const {
    return glm::length(trailer->towHitchWorld() - trailer->transform().TransformPoint(trailer->hitchPoint));
  }

  VehicleController* car;
  Trailer* trailer;
};

TEST_F(TrailerTest, FollowsThroughTheHitchStraightAndInBends) {
  EXPECT_LT(HitchGap(), 0.05f);
  const Vec3 start = trailer->transform().position();
  Key("W", true);
  Seconds(3);
  EXPECT_LT(HitchGap(), 0.1f);
  // The car faces +z, so the difference in z is the distance towed.
  EXPECT_GT(trailer->transform().position().z - start.z, 8);
  EXPECT_NEAR(trailer->hitchAngle(), 0, 2);

  Key("D", true);
  float widest = 0;
  // Gap and angle are checked on every frame, because a short separation or a brief peak in the
  // swing would be gone by the end of the bend.
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    widest = std::max(widest, std::abs(trailer->hitchAngle()));
    EXPECT_LT(HitchGap(), 0.15f);
  }
  Key("D", false);
  Key("W", false);
  // It swung out in the bend, behind the car, within the coupling's limit.
  EXPECT_GT(widest, 5);
  // Half a degree is allowed above the limit for the physics step.
  EXPECT_LE(widest, trailer->maxHitchAngle + 0.5f);
  // In the car's frame z below -4 means the trailer is still behind and has not folded round to
  // the side.
  Vec3 behind = car->transform().InverseTransformPoint(trailer->transform().position());
  EXPECT_LT(behind.z, -4);
}

TEST_F(TrailerTest, FrozenItRidesWithTheCarAndResetsToItsStartPose) {
  const Vec3 startLocal = trailer->startLocalPosition;
  EXPECT_FALSE(trailer->IsFrozen());
  Key("W", true);
  Key("A", true);
  Seconds(2);
  Key("A", false);
  Key("W", false);
  Seconds(2);
  // The bend must first move the trailer off its start pose, or the reset below would prove
  // nothing.
  EXPECT_GT(glm::length(trailer->transform().localPosition() - startLocal), 0.05f);

  trailer->Freeze(true);
  EXPECT_TRUE(trailer->IsFrozen());
  EXPECT_TRUE(trailer->gameObject().GetComponent<Rigidbody>()->isKinematic);
  // Done while frozen, so no physics moves the trailer between the reset and the check.
  trailer->ResetToStart();
  Frames(1);
  EXPECT_LT(glm::length(trailer->transform().localPosition() - startLocal), 1e-4f);
  // Riding along: the local pose holds while the car moves.
  Key("W", true);
  Seconds(1);
  Key("W", false);
  EXPECT_LT(glm::length(trailer->transform().localPosition() - startLocal), 1e-4f);
  EXPECT_GT(car->speedKmh(), 3);

  // Free again, the body is dynamic and the hitch must take hold within a second although the car
  // has moved meanwhile.
  trailer->Freeze(false);
  EXPECT_FALSE(trailer->gameObject().GetComponent<Rigidbody>()->isKinematic);
  Seconds(1);
  EXPECT_LT(HitchGap(), 0.1f);
}

// A short trailer close behind (a quad's): a full-lock turn swings it to its limit, where it is
// dragged round without touching the car, and it straightens again, forwards and after reversing.
TEST_F(DrivingTest, AShortTrailerSwingsToItsLimitWithoutLockingAndStraightensAgain) {
  Ground();
  VehicleController* car = Car({0, 0.45f, 0});
  auto* probe = car->gameObject().AddComponent<ContactProbe>();
  SceneObject* t = engine.CreateObject("Trailer", &car->transform());
  t->transform().SetLocalPosition({0, 0, -3.1f});
  t->AddComponent<Rigidbody>()->mass = 300;
  auto* box = t->AddComponent<BoxCollider>();
  box->size = {1.6f, 0.8f, 1.6f};
  box->center = {0, 0.8f, 0};
  auto* trailer = t->AddComponent<Trailer>();
  trailer->hitchPoint = {0, 0, 1.1f};  // 0.3 m of bar in front of its box
  Seconds(0.5f);

  for (const char* pedal : {"W", "S"}) {
    Key(pedal, true);
    Key("D", true);
    float widest = 0;
    for (int i = 0; i < 50 * 6; ++i) {
      Frames(1);
      widest = std::max(widest, std::abs(trailer->hitchAngle()));
    }
    EXPECT_LE(widest, trailer->maxHitchAngle + 0.5f) << pedal;
    EXPECT_GT(car->speedKmh(), 4) << pedal << ": the car is held up";
    Key("D", false);
    Key(pedal, false);
    Key("W", true);
    Seconds(6);
    Key("W", false);
    EXPECT_NEAR(trailer->hitchAngle(), 0, 5) << pedal;
    Key("S", true);
    Seconds(2);
    Key("S", false);
  }
  for (const std::string& name : probe->names) EXPECT_NE(name, "Trailer");
}

}  // namespace
}  // namespace driving_test

namespace driving_test {
namespace {

// The shipped truck with its trailer on open ground, heading along +z; one scene per case.
struct TruckScene : DrivingTest {
  using DrivingTest::Frames;
  using DrivingTest::Heading;
  using DrivingTest::Key;
  using DrivingTest::Seconds;
  using DrivingTest::Wall;
  TruckScene() {
    Ground();
    std::string error;
    auto data = engine.templates().Get("driving/truck", &error);
    EXPECT_TRUE(data) << error;
    SceneObject* o = engine.Instantiate(Template(data), Vec3(0, 0.5f, 0), Quat(1, 0, 0, 0));
    truck = o->GetComponent<VehicleController>();
    trailer = o->GetComponentInChildren<Trailer>();
    Seconds(0.5f);
  }
  // The trailer swung about the hitch to `degrees` (positive: its front to the right), still.
  void SwingTrailer(float degrees) {
    Transform& t = truck->transform();
    const Vec3 hitch = t.InverseTransformPoint(trailer->towHitchWorld());
    const Quat rot = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
    trailer->ResetToLocalPose(hitch - rot * (trailer->hitchPoint * trailer->transform().localScale()), rot);
  }
  float Along(Vec3 from, Vec3 heading) const { return glm::dot(truck->transform().position() - from, heading); }
  void TestBody() override {}

  VehicleController* truck = nullptr;
  Trailer* trailer = nullptr;
};

// From every start a player gets into, W alone pulls the truck forward, straight, and the trailer
// comes in line behind it: a swung trailer, one past its coupling's limit, the front wheels at a
// kerb, the nose against a wall at a slant, and the fold that reversing with full lock leaves.
TEST(TruckTest, HoldingWPullsForwardStraightAndTheTrailerFollowsFromAnyStart) {
  struct Case {
    const char* name;
    float hitch;  // degrees the trailer is swung before W
    bool kerb, wall, reverseTurn;
  };
  const Case cases[] = {
      {"straight", 0, false, false, false},           {"swung 45", 45, false, false, false},
      {"swung 80", -80, false, false, false},         {"front wheels at a kerb", 30, true, false, false},
      {"nose against a wall", 0, false, true, false}, {"after S+D", 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TruckScene t;
    if (c.hitch != 0) t.SwingTrailer(c.hitch);
    Transform& tt = t.truck->transform();
    if (c.kerb) {
      const float front = 1.7f + t.truck->wheelRadius + 0.05f;  // just ahead of the front tyres
      t.Wall("Kerb", {0, 0.075f, front + 1.5f}, {12, 0.15f, 3});
    }
    if (c.wall) {
      // A house wall at 40 degrees to the truck, 8 m ahead: the truck runs into it first.
      SceneObject* w = t.Wall("House", {0, 2.5f, 0}, {10, 5, 6});
      w->transform().SetRotation(glm::angleAxis(glm::radians(40.f), Vec3(0, 1, 0)));
      w->transform().SetPosition(tt.TransformPoint({0, 2.5f, 11.6f}) + w->transform().forward() * 3.f);
    }
    if (c.reverseTurn) {
      t.Key("S", true);
      t.Key("D", true);
      t.Seconds(2.5f);
      t.Key("S", false);
      t.Key("D", false);
    }
    t.Frames(2);
    const float before = std::abs(t.trailer->hitchAngle());
    Vec3 from = tt.position();
    const Vec3 heading = tt.forward();
    const float startHeading = TruckScene::Heading(tt);
    t.Key("W", true);
    if (c.wall) {
      // Run into the wall and pressed against it, then steered away from it (it stands to the
      // right).
      t.Seconds(3.5f);
      t.Key("A", true);
      from = tt.position();
    }
    float moved = 0;
    for (int i = 0; i < 50 * 5 && moved < 6; ++i) {
      t.Frames(1);
      moved = c.wall ? glm::length(tt.position() - from) : t.Along(from, heading);
    }
    t.Seconds(1);
    t.Key("W", false);
    t.Key("A", false);
    EXPECT_GE(moved, 6) << "the truck stalled";
    if (c.wall) continue;  // it turned away from the wall on purpose
    EXPECT_NEAR(driving_detail::DeltaAngle(startHeading, TruckScene::Heading(tt)), 0, 3) << "W alone turned the truck";
    if (c.hitch != 0 || c.reverseTurn) {
      EXPECT_LT(std::abs(t.trailer->hitchAngle()), before - 5) << "the trailer did not straighten";
    } else {
      EXPECT_LT(std::abs(t.trailer->hitchAngle()), 2);
    }
  }
}

// Reversing with full lock folds the trailer to its coupling's limit and no further, and the
// truck keeps moving there: the fold drags the trailer round rather than locking both.
TEST(TruckTest, ReversingWithFullLockStopsTheFoldAtTheLimit) {
  for (const char* side : {"A", "D"}) {
    SCOPED_TRACE(side);
    TruckScene t;
    t.Key("S", true);
    t.Key(side, true);
    float widest = 0;
    for (int i = 0; i < 50 * 8; ++i) {
      t.Frames(1);
      widest = std::max(widest, std::abs(t.trailer->hitchAngle()));
    }
    EXPECT_GT(widest, t.trailer->maxHitchAngle - 5);
    EXPECT_LE(widest, t.trailer->maxHitchAngle + 1);
    EXPECT_GT(t.truck->speedKmh(), 3);
  }
}

}  // namespace
}  // namespace driving_test
