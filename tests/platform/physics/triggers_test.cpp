/*
 * Steps small scenes through the physics engine and compares what each object logged about trigger
 * entries, exits and solid contacts with an exact list of lines. A test builds its objects through
 * the fixture, advances them with Steps, then reads Log, which keeps growing during a test, so
 * later expectations repeat the earlier lines. One parameterised suite covers which pairs report
 * at all, another the ways an overlap ends when one side is taken away. The single tests cover
 * movement, sleep, child colliders and callbacks that change the scene.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Which pairs report what, for two overlapping boxes of each kind.
enum class Side { Static, StaticTrigger, Kinematic, KinematicTrigger, Floating, FloatingTrigger };

struct PairCase {
  const char* name;
  Side a, b;
  const char* expected;  // what A logs about B in the first step: "enter:B", "start:B" or ""
};

class PairingTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairingTest, ReportsByTheRule) {
  auto make = [&](const char* name, Side s, float x) {
    // The six sides are three body kinds times a trigger flag; a static side is one built with
    // Body::None.
    Body body = s == Side::Static || s == Side::StaticTrigger         ? Body::None
                : s == Side::Kinematic || s == Side::KinematicTrigger ? Body::Kinematic
                                                                      : Body::Floating;
    bool trigger = s == Side::StaticTrigger || s == Side::KinematicTrigger || s == Side::FloatingTrigger;
    return Box(name, {x, 0, 0}, {1, 1, 1}, body, trigger);
  };
  SceneObject* a = make("A", GetParam().a, 0);
  // Boxes 1 wide centred at 0 and 0.8 overlap by 0.2 on x, so the pair already touches in the
  // first step.
  SceneObject* b = make("B", GetParam().b, 0.8f);
  Steps(1);
  // An empty string has to become an empty list, because Lines{""} would hold one blank line and
  // never match a silent log.
  Lines expectA = *GetParam().expected ? Lines{GetParam().expected} : Lines{};
  EXPECT_EQ(Log(a), expectA);
  // Only the counts are compared, since B's line names A and so differs from A's own.
  EXPECT_EQ(Log(b).size(), expectA.size());  // both sides hear of it
}

// The rule in the table: a pair with a trigger reports an entry unless both sides are static, so a
// kinematic side is enough. A solid pair reports a contact only if at least one side is a floating
// body.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairingTest,
    ::testing::Values(PairCase{"StaticTriggerAndStatic", Side::StaticTrigger, Side::Static, ""},
                      PairCase{"StaticTriggerAndStaticTrigger", Side::StaticTrigger, Side::StaticTrigger, ""},
                      PairCase{"StaticTriggerAndKinematic", Side::StaticTrigger, Side::Kinematic, "enter:B"},
                      PairCase{"StaticTriggerAndDynamic", Side::StaticTrigger, Side::Floating, "enter:B"},
                      PairCase{"KinematicTriggerAndStatic", Side::KinematicTrigger, Side::Static, "enter:B"},
                      PairCase{"DynamicTriggerAndTrigger", Side::FloatingTrigger, Side::StaticTrigger, "enter:B"},
                      PairCase{"DynamicAndDynamic", Side::Floating, Side::Floating, "start:B"},
                      PairCase{"DynamicAndStatic", Side::Floating, Side::Static, "start:B"},
                      PairCase{"DynamicAndKinematic", Side::Floating, Side::Kinematic, "start:B"},
                      PairCase{"KinematicAndStatic", Side::Kinematic, Side::Static, ""},
                      PairCase{"KinematicAndKinematic", Side::Kinematic, Side::Kinematic, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyPassingThroughATriggerEntersAndExitsOnce) {
  SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  SceneObject* ball = Ball("Ball", {-3, 0, 0}, 0.25f, Body::Floating);
  ball->SetTag("Player");
  // The ball touches the zone while its centre is between -1.25 and 1.25. From -3 at speed 5 that
  // is from 0.35 s to 0.85 s, so the first check must fall in that window and the second after it.
  ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(25);  // inside for several steps
  EXPECT_EQ(Log(zone), Lines{"enter:Ball"});
  EXPECT_EQ(Rec(zone).tags, Lines{"Player"});
  Steps(40);
  EXPECT_EQ(Log(zone), (Lines{"enter:Ball", "exit:Ball"}));
  EXPECT_EQ(Log(ball), (Lines{"enter:Zone", "exit:Zone"}));
}

TEST_F(PhysicsTest, BodyRestingInATriggerEntersOnlyOnce) {
  Ground();
  SceneObject* zone = Box("Zone", {0, 0.5f, 0}, {3, 1, 3}, Body::None, true);
  // The crate spans 0.35 to 0.85 in height, inside the zone's 0 to 1 from the start, and still has
  // to fall. That is why its entry is logged before the ground contact.
  SceneObject* crate = Box("Crate", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f}, Body::Dynamic);
  Steps(200);  // long enough to fall asleep
  EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
  // Falling asleep must not look like leaving: no exit and no second entry.
  EXPECT_EQ(Log(zone), Lines{"enter:Crate"});
  EXPECT_EQ(Log(crate), (Lines{"enter:Zone", "start:Ground"}));
}

// Taking one side of an overlap away reports the exit at once to the side that stays.
struct RemovalCase {
  const char* name;
  std::function<void(Engine&, SceneObject* zone, SceneObject* body)> act;
  bool zoneRemoved;   // else the body was
  bool removedHears;  // the removed side still gets its exit (its object stays active)
};

class ExitOnRemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ExitOnRemovalTest, ReportsTheExitOnce) {
  SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  SceneObject* body = Ball("Body", {0, 0, 0}, 0.25f, Body::Floating);
  Steps(1);
  ASSERT_EQ(Log(zone), Lines{"enter:Body"});
  // No Steps call comes between the removal and the first check, so the exit cannot wait for the
  // next step.
  GetParam().act(engine, zone, body);
  SceneObject* stayer = GetParam().zoneRemoved ? body : zone;
  SceneObject* removed = GetParam().zoneRemoved ? zone : body;
  std::string other = GetParam().zoneRemoved ? "Zone" : "Body";
  // With DisableTriggerCollider the body stays, so its log must be enter:Zone, exit:Zone.
  Lines once{"enter:" + other, "exit:" + other};
  EXPECT_EQ(Log(stayer), once);  // at once
  Steps(2);
  EXPECT_EQ(Log(stayer), once);  // and only once
  // In DestroyBodyNow the removed object itself is destroyed by now, so its log must not be read.
  // The flag is true only where just a collider was disabled or destroyed and the object stays
  // active.
  if (GetParam().removedHears) {
    EXPECT_EQ(Log(removed).size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ExitOnRemovalTest,
    ::testing::Values(
        RemovalCase{"DisableTriggerCollider",
                    [](Engine&, SceneObject* z, SceneObject*) { z->GetComponent<Collider>()->SetEnabled(false); }, true,
                    true},
        RemovalCase{"DisableBodyCollider",
                    [](Engine&, SceneObject*, SceneObject* b) { b->GetComponent<Collider>()->SetEnabled(false); },
                    false, true},
        RemovalCase{"DeactivateBody", [](Engine&, SceneObject*, SceneObject* b) { b->SetActive(false); }, false, false},
        RemovalCase{"DeactivateZone", [](Engine&, SceneObject* z, SceneObject*) { z->SetActive(false); }, true, false},
        RemovalCase{"DestroyBodyNow",
                    [](Engine& e, SceneObject*, SceneObject* b) {
                      e.Destroy(b);
                      e.Frame(0);  // destruction runs at the end of a frame
                    },
                    false, false},
        RemovalCase{"DestroyZoneCollider",
                    [](Engine& e, SceneObject* z, SceneObject*) {
                      e.Destroy(z->GetComponent<Collider>());
                      e.Frame(0);
                    },
                    true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ReenablingACollidersInsideATriggerEntersAgain) {
  SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  SceneObject* body = Ball("Body", {0, 0, 0}, 0.25f, Body::Floating);
  Steps(1);
  // The body never moves, so the second entry comes from the collider's return alone; the old
  // overlap must be forgotten when it is switched off.
  body->GetComponent<Collider>()->SetEnabled(false);
  Steps(2);
  body->GetComponent<Collider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(Log(zone), (Lines{"enter:Body", "exit:Body", "enter:Body"}));
}

TEST_F(PhysicsTest, TriggerOnAChildReachesTheBodysObjectToo) {
  SceneObject* car = engine.CreateObject("Car");
  car->transform().SetPosition({-3, 0, 0});
  AddBody(car, Body::Floating)->SetVelocity({5, 0, 0});
  // The car is given no collider here, so what it records comes through its child Sensor.
  car->AddComponent<Recorder>();
  Box("Sensor", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::None, true, &car->transform());
  Box("Coin", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::None, true);  // static trigger: needs the car's body
  Steps(40);
  EXPECT_EQ(Log(car), (Lines{"enter:Coin", "exit:Coin"}));
  EXPECT_EQ(Log(engine.FindPath("/Car/Sensor")), (Lines{"enter:Coin", "exit:Coin"}));
}

TEST_F(PhysicsTest, CallbacksMayRemoveAndAddThings) {
  Ground();
  SceneObject* zone = Box("Zone", {0, 0.5f, 0}, {4, 1, 4}, Body::None, true);
  SceneObject* a = Box("A", {-1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, Body::Floating);
  SceneObject* b = Box("B", {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, Body::Floating);
  SceneObject* spawned = nullptr;
  bool aHeard = false;
  // A is destroyed before the final checks, so its entry is noted in a local that outlives it.
  Rec(a).onEnter = [&](Collider&) { aHeard = true; };
  // The zone eats whatever enters it, switches itself off and spawns a crate in the same callback.
  Rec(zone).onEnter = [&](Collider& other) {
    // Destruction is deferred to the end of a frame, so other can still be used for the rest of
    // this callback.
    engine.Destroy(&other.gameObject());
    if (!spawned) spawned = Box("Spawned", {5, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, Body::Dynamic);
    // Switching off sends exit:A at once, from inside the entry callback, and B's pending entry
    // must then be dropped on both sides.
    zone->GetComponent<Collider>()->SetEnabled(false);
  };
  Steps(1);
  EXPECT_EQ(Log(zone), (Lines{"enter:A", "exit:A"}));  // B's entry came after the zone was off
  EXPECT_EQ(Log(b), Lines{});
  Steps(50);
  EXPECT_EQ(engine.FindPath("/A"), nullptr);
  ASSERT_NE(engine.FindPath("/B"), nullptr);
  // The crate made during event delivery must take part in later steps like any other. At x 5 it
  // is outside the zone, which ends at 2, so it logs only the ground.
  EXPECT_EQ(Log(spawned), Lines{"start:Ground"});
  EXPECT_TRUE(aHeard);  // its entry came before it went
}

TEST_F(PhysicsTest, ContactCallbackMayDestroyTheOther) {
  Ground();
  SceneObject* ball = Ball("Ball", {0, 2, 0}, 0.5f);
  // The ground is destroyed from within its own contact report, and the ball must then fall on
  // without a second report.
  Rec(ball).onStart = [&](const Contact& c) { engine.Destroy(c.other); };
  Steps(60);
  EXPECT_EQ(Log(ball), Lines{"start:Ground"});
  EXPECT_EQ(engine.FindPath("/Ground"), nullptr);
  EXPECT_LT(ball->transform().position().y, -1.f);  // nothing holds it up any more
}

}  // namespace
}  // namespace physics_test
