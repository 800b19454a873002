#include <cmath>

#include "driving_fixture.h"

namespace driving_test {
namespace {

class TrailerTest : public DrivingTest {
 protected:
  TrailerTest() {
    Ground();
    car = Car({0, 0.45f, 0});
    SceneObject* t = engine.CreateObject("Trailer", &car->transform());
    t->transform().SetLocalPosition({0, 0.3f, -6.2f});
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
  EXPECT_GT(trailer->transform().position().z - start.z, 8);
  EXPECT_NEAR(trailer->hitchAngle(), 0, 2);

  Key("D", true);
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    widest = std::max(widest, std::abs(trailer->hitchAngle()));
    EXPECT_LT(HitchGap(), 0.15f);
  }
  Key("D", false);
  Key("W", false);
  // It swung out in the bend, behind the car, within the coupling's limit.
  EXPECT_GT(widest, 5);
  EXPECT_LE(widest, trailer->maxHitchAngle + 0.5f);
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
  EXPECT_GT(glm::length(trailer->transform().localPosition() - startLocal), 0.05f);

  trailer->Freeze(true);
  EXPECT_TRUE(trailer->IsFrozen());
  EXPECT_TRUE(trailer->gameObject().GetComponent<Rigidbody>()->isKinematic);
  trailer->ResetToStart();
  Frames(1);
  EXPECT_LT(glm::length(trailer->transform().localPosition() - startLocal), 1e-4f);
  // Riding along: the local pose holds while the car moves.
  Key("W", true);
  Seconds(1);
  Key("W", false);
  EXPECT_LT(glm::length(trailer->transform().localPosition() - startLocal), 1e-4f);
  EXPECT_GT(car->speedKmh(), 3);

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
