/*
 * Drives the scene engine through whole frames of 1/60 s and checks what its components, routines,
 * delayed calls, scene loads, templates and transforms did. Three small components do the
 * observing: one records lifecycle calls and routine steps, one keeps a single instance across
 * scene loads, and one switches objects in the middle of an update pass. They write to vectors
 * reached through static pointers, so a test must set those pointers before the first event and
 * clear them before the vector dies. Scene and template tests write their JSON into a temporary
 * folder and give the engine that folder as content.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/content_dir.h"
#include "platform/engine/engine.h"
#include "platform/engine/first_of_run.h"
#include "platform/engine/required.h"

using namespace platform;

namespace {

// Records the lifecycle of one component; its routines count their steps.
struct Probe final : Component {
  // Static because the engine builds the components itself when it loads a scene, which leaves a
  // test no chance to hand each one a list. While it is null, events are dropped.
  static inline std::vector<std::string>* events = nullptr;
  int steps = 0;
  int updates = 0;
  int value = 0;
  float speed = 0;
  std::string label;
  Ref<SceneObject> other;
  Ref<Transform> spot;

  // The strings are the keys used in scene JSON, template overrides, Invoke and FindMethod, so
  // renaming one breaks those texts without a compile error. The counters steps and updates are
  // left out and cannot be set from a scene.
  static void Describe(TypeInfo<Probe>& t) {
    t.field("value", &Probe::value).field("speed", &Probe::speed).field("label", &Probe::label);
    t.field("other", &Probe::other).field("spot", &Probe::spot);
    t.method("Bump", &Probe::Bump).method("Add", &Probe::Add);
  }
  void Bump() { ++value; }
  void Add(int n) { value += n; }

  // Entries read "object:event", for example "Voice:create", so one list shows the order across
  // several objects.
  void Log(const std::string& e) {
    if (events) events->push_back(name() + ":" + e);
  }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }

  // Waits before it counts, so starting it adds nothing and steps equals the number of frames it
  // has lived through.
  Routine Counter() {
    for (;;) {
      co_await NextFrame{};
      ++steps;
    }
  }
  Routine Timed(double t) {
    co_await Seconds{t};
    ++steps;
  }
  // Suspends for a frame before returning, so Outer is tested on a result that is not ready when
  // it is awaited.
  Task<int> Inner() {
    co_await NextFrame{};
    co_return 41;
  }
  Routine Outer() {
    int v = co_await Inner();
    value = v + 1;
  }
  // The wait comes first so that the exception is thrown while a frame resumes the routine, not
  // inside StartRoutine.
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

// The first instance of a run is remembered in a process static, which outlives a scene and is
// emptied by ResetAll.
struct Singleton final : Component {
  static inline ProcessStatic<Ref<Singleton>> instance;
  static void Describe(TypeInfo<Singleton>&) {}
  void OnCreate() override { KeepFirstOfRun(this, instance); }
};

// Writes its name on every update; once armed, its next update switches two objects on and off.
struct Switcher final : Component {
  static inline std::vector<std::string>* log = nullptr;
  bool armed = false;
  std::vector<SceneObject*> wake, stop;
  static void Describe(TypeInfo<Switcher>&) {}
  void Update() override {
    if (log) log->push_back(name());
    if (!armed) return;
    // Disarmed before switching, so the wake and stop lists are applied once and later frames only
    // log.
    armed = false;
    for (SceneObject* o : wake) o->SetActive(true);
    for (SceneObject* o : stop) o->SetActive(false);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These names are what the "type" entries in the scene and template JSON refer to.
    TypeRegistry::Register<Probe>("Probe");
    TypeRegistry::Register<Singleton>("Singleton");
    TypeRegistry::Register<Switcher>("Switcher");
    Probe::events = &events;
    // Process statics and the log outlive an Engine. Without both resets a singleton kept by an
    // earlier test could displace this one's, and Log::Contains could match an old line.
    ProcessStaticBase::ResetAll();
    Log::Clear();
  }
  // Runs after the test body, so callbacks made while its local Engine is torn down still find a
  // live vector. The pointer must be cleared here because events goes away with the fixture.
  void TearDown() override { Probe::events = nullptr; }
  void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(1.0 / 60);
  }
  std::vector<std::string> events;
};

// Each case starts a counting routine, lets it reach 2 steps, applies one action and runs 3 more
// frames. A routine that survives stands at 5, a stopped one stays at 2. Only disabling the
// component leaves it running; deactivating the object or its parent, or destroying it, ends it.
TEST_F(EngineTest, RoutineOwnershipFollowsTheObjectNotTheComponent) {
  struct Case {
    const char* what;
    void (*act)(Engine&, SceneObject*, Probe*);
    bool keepsRunning;
  };
  const Case cases[] = {
      {"component disabled", [](Engine&, SceneObject*, Probe* p) { p->SetEnabled(false); }, true},
      {"object deactivated", [](Engine&, SceneObject* o, Probe*) { o->SetActive(false); }, false},
      {"parent deactivated",
       [](Engine&, SceneObject* o, Probe*) { o->transform().parent()->gameObject().SetActive(false); }, false},
      {"object destroyed", [](Engine& e, SceneObject* o, Probe*) { e.Destroy(o); }, false},
  };
  for (const Case& c : cases) {
    Engine e;
    SceneObject* parent = e.CreateObject("Parent");
    SceneObject* o = e.CreateObject("O", &parent->transform());
    auto* p = o->AddComponent<Probe>();
    Ref<Probe> ref(p);
    RoutineHandle h = p->StartRoutine(p->Counter());
    Frames(e, 2);
    ASSERT_EQ(p->steps, 2) << c.what;
    c.act(e, o, p);
    Frames(e, 3);
    if (c.keepsRunning) {
      EXPECT_EQ(p->steps, 5) << c.what;
      EXPECT_TRUE(h.running()) << c.what;
    } else {
      // In the destroyed case p dangles by now, so the steps are read through the Ref, which turns
      // false once its target is gone.
      if (ref) {
        EXPECT_EQ(ref->steps, 2) << c.what;
      }
      EXPECT_FALSE(h.running()) << c.what;
    }
  }
}

// Two objects separate the kinds of wait: p has a timed routine and a delayed call, q counts
// frames. After 120 frames at scale 0 q has 120 steps while p has not moved.
TEST_F(EngineTest, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
  Engine e;
  auto* p = e.CreateObject("O")->AddComponent<Probe>();
  auto* q = e.CreateObject("Q")->AddComponent<Probe>();
  p->StartRoutine(p->Timed(0.5));
  q->StartRoutine(q->Counter());
  p->Invoke("Bump", 0.5);
  e.SetTimeScale(0);
  Frames(e, 120);
  EXPECT_EQ(p->steps, 0);
  EXPECT_EQ(p->value, 0);
  EXPECT_EQ(q->steps, 120);
  e.SetTimeScale(1);
  // 29 frames are about 0.483 s and 31 are about 0.517 s. The checks sit on either side of 0.5 s
  // because at frame 30 rounding in the summed time could decide the result.
  Frames(e, 29);
  EXPECT_EQ(p->steps, 0);
  Frames(e, 2);
  EXPECT_EQ(p->steps, 1);
  EXPECT_EQ(p->value, 1);
}

TEST_F(EngineTest, DelayedCallsCanBeCancelledAndDieWithTheComponent) {
  Engine e;
  auto* p = e.CreateObject("O")->AddComponent<Probe>();
  p->Invoke("Bump", 0.1);
  p->Invoke("Bump", 0.2);
  EXPECT_TRUE(p->IsInvoking("Bump"));
  // One cancel by name removes both pending calls; the 30 frames that follow last 0.5 s, well past
  // the later due time of 0.2 s.
  p->CancelInvoke("Bump");
  EXPECT_FALSE(p->IsInvoking("Bump"));
  Frames(e, 30);
  EXPECT_EQ(p->value, 0);

  p->InvokeRepeating("Bump", 0.1, 0.1);
  Frames(e, 31);  // ~0.52 s: calls at 0.1 .. 0.5
  EXPECT_EQ(p->value, 5);
  SceneObject* o2 = e.CreateObject("O2");
  auto* p2 = o2->AddComponent<Probe>();
  p2->Invoke("Bump", 0.1);
  // The call is due after about 6 frames, while the object goes at the end of the first.
  e.Destroy(o2);
  Frames(e, 30);  // must not call into the destroyed component
  p->Invoke("NoSuchMethod", 0);
  EXPECT_TRUE(Log::Contains("has no method \"NoSuchMethod\""));
}

// The result of Inner reaches Outer in the same frame that resumes Inner: one frame gives 41 + 1 =
// 42. The routine that throws ends and its message is logged, while the component goes on
// updating.
TEST_F(EngineTest, AwaitedRoutineGivesItsResultAndExceptionsEndOnlyTheirRoutine) {
  Engine e;
  auto* p = e.CreateObject("O")->AddComponent<Probe>();
  p->StartRoutine(p->Outer());
  RoutineHandle bad = p->StartRoutine(p->Throws());
  EXPECT_EQ(p->value, 0);
  Frames(e, 1);
  EXPECT_EQ(p->value, 42);
  EXPECT_FALSE(bad.running());
  EXPECT_TRUE(Log::Contains("boom"));
  int updatesBefore = p->updates;
  Frames(e, 1);
  EXPECT_EQ(p->updates, updatesBefore + 1);
}

TEST_F(EngineTest, StoppingByHandleAndEndOfFrameAndPhysicsStep) {
  Engine e;
  auto* p = e.CreateObject("O")->AddComponent<Probe>();
  RoutineHandle h = p->StartRoutine(p->Counter());
  Frames(e, 1);
  p->StopRoutine(h);
  Frames(e, 2);
  EXPECT_EQ(p->steps, 1);
  EXPECT_FALSE(h.running());

  struct Waits final : Component {
    std::vector<std::string> log;
    // Takes the engine through Engine::Get() and stamps each entry with the counter of the phase
    // it woke in.
    Routine EndOfFrameThenPhysics() {
      co_await EndOfFrame{};
      log.push_back("eof@" + std::to_string(Engine::Get().frameCount()));
      co_await PhysicsStep{};
      log.push_back("physics@" + std::to_string(Engine::Get().physicsStepCount()));
    }
  };
  auto* w = e.CreateObject("W")->AddComponent<Waits>();
  uint64_t frame = e.frameCount();
  w->StartRoutine(w->EndOfFrameThenPhysics());
  Frames(e, 1);
  ASSERT_EQ(w->log.size(), 1u);
  // The end-of-frame wait finishes within the first frame run after the start, when the frame
  // count has already gone up by one.
  EXPECT_EQ(w->log[0], "eof@" + std::to_string(frame + 1));
  // Two more frames add about 0.033 s; only the arrival of a physics step is checked, not its
  // number.
  Frames(e, 2);
  ASSERT_EQ(w->log.size(), 2u);
}

// Updates run in the order the components joined; what an update switches on further down the
// list updates in the same pass, what it switches off does not, and what it wakes further up
// waits for the next frame.
TEST_F(EngineTest, AnUpdatePassSeesWhatEarlierUpdatesSwitched) {
  Engine e;
  std::vector<std::string> log;
  Switcher::log = &log;
  std::vector<Switcher*> s;
  for (const char* name : {"Z", "A", "B", "C", "D"}) s.push_back(e.CreateObject(name)->AddComponent<Switcher>());
  Frames(e, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Z", "A", "B", "C", "D"}));
  // Indices follow the creation order Z, A, B, C, D, so this switches off Z and B.
  s[0]->gameObject().SetActive(false);
  s[2]->gameObject().SetActive(false);
  log.clear();
  Frames(e, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"}));
  s[1]->armed = true;
  // A wakes Z, which is before it, and B, which is after it, and stops C. B therefore still runs
  // in this pass, C does not, and Z waits.
  s[1]->wake = {&s[0]->gameObject(), &s[2]->gameObject()};
  s[1]->stop = {&s[3]->gameObject()};
  log.clear();
  Frames(e, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "D"}));
  log.clear();
  Frames(e, 1);
  // Z is first again: an object that was switched off and on keeps its original place instead of
  // joining at the end.
  EXPECT_EQ(log, (std::vector<std::string>{"Z", "A", "B", "D"}));
  e.Destroy(&s[1]->gameObject());
  log.clear();
  Frames(e, 2);
  // Two frames in one list. A still updates in the first, because destruction takes effect when
  // the frame ends, and is missing from the second.
  EXPECT_EQ(log, (std::vector<std::string>{"Z", "A", "B", "D", "Z", "B", "D"}));
  // The vector is local to this test, so a pointer left behind would dangle for the next Switcher
  // that updates.
  Switcher::log = nullptr;
}

TEST_F(EngineTest, DestroyedObjectIsReachableUntilTheFrameEnds) {
  Engine e;
  SceneObject* o = e.CreateObject("Gone");
  Ref<SceneObject> ref(o);
  e.CreateObject("Child", &o->transform())->AddComponent<Probe>();
  e.Destroy(o);
  // Destroy only marks the object: until a frame has run, the Ref holds and path lookup still
  // finds even the child.
  EXPECT_TRUE(ref);
  EXPECT_NE(e.FindPath("/Gone/Child"), nullptr);
  Frames(e, 1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(e.FindPath("/Gone"), nullptr);
  EXPECT_EQ(events.back(), "Child:destroy");
}

TEST_F(EngineTest, SceneLoadRunsEveryCreateBeforeAnyStartAndKeepsOneSingleton) {
  testing_support::TempDir dir;
  dir.Write("scenes/home.json", R"({ "objects": [
    { "name": "A", "components": [ { "type": "Probe", "value": 3, "other": {"ref": "/B"} } ] },
    { "name": "B", "components": [ { "type": "Probe", "spot": {"ref": "C"} } ],
      "children": [ { "name": "C" } ] },
    { "name": "Profile", "components": [ { "type": "Singleton" } ],
      "children": [ { "name": "Voice", "components": [ { "type": "Probe" } ] } ] } ] })");
  dir.Write("scenes/game.json", R"({ "objects": [ { "name": "G" } ] })");
  Engine e({dir.path()});
  ASSERT_TRUE(e.LoadSceneNow("home"));
  Frames(e, 1);
  // Create and enable come in pairs, object by object in file order with children after their
  // parent, and the starts follow as a group.
  std::vector<std::string> expect = {"A:create",     "A:enable", "B:create", "B:enable",   "Voice:create",
                                     "Voice:enable", "A:start",  "B:start",  "Voice:start"};
  EXPECT_EQ(events, expect);
  auto* a = e.FindPath("/A")->GetComponent<Probe>();
  EXPECT_EQ(a->value, 3);
  // A refers to B, which stands later in the file, so references must be resolved after all
  // objects exist. "/B" is a path from the root, while "C" in the next check is relative to B.
  EXPECT_EQ(a->other.get(), e.FindPath("/B"));
  EXPECT_EQ(e.FindPath("/B")->GetComponent<Probe>()->spot.get(), &e.FindPath("/B/C")->transform());

  ASSERT_TRUE(e.LoadSceneNow("game"));
  EXPECT_EQ(e.FindPath("/A"), nullptr);
  EXPECT_NE(e.FindPath("/Profile"), nullptr);  // survived
  // Cleared so that the count below sees only the second load of home. The surviving Voice was
  // created in the first one and must not be created again.
  events.clear();
  ASSERT_TRUE(e.LoadSceneNow("home"));
  Frames(e, 1);
  EXPECT_EQ(e.CountComponents(TypeRegistry::Of<Singleton>()), 1u);
  EXPECT_EQ(e.FindAllWithTag("Untagged").size(), 5u);  // A, B, C, Profile, Voice; the duplicate is gone
  // Nothing of the duplicate woke for the frame before it went.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Voice:create"), 0) << ::testing::PrintToString(events);
}

// Covers an unknown type, an unknown field, a wrong value type, a dangling reference, a template
// cycle, an absent template and cut-off JSON. In each case the load is refused as a whole: no
// lifecycle call is made and no root object remains.
TEST_F(EngineTest, LoadErrorsNameFileObjectAndFieldAndNothingRuns) {
  struct Case {
    const char* scene;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})", "unknown component type \"Nope\""},
      {R"({"objects":[{"name":"X","components":[{"type":"Probe","bogus":1}]}]})",
       "X: field 'bogus': unknown field of Probe"},
      {R"({"objects":[{"name":"X","components":[{"type":"Probe","value":"three"}]}]})",
       "X: field 'value': expected an integer"},
      {R"({"objects":[{"name":"X","components":[{"type":"Probe","other":{"ref":"/Missing"}}]}]})",
       "the reference \"/Missing\" names nothing"},
      {R"({"objects":[{"name":"X","instance":"loop/a"}]})", "template cycle: loop/a -> loop/b -> loop/a"},
      {R"({"objects":[{"name":"X","instance":"absent"}]})", "bad.json: /X: field 'instance': template \"absent\""},
      {R"({"objects":[{"name":"X",)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    dir.Write("scenes/bad.json", c.scene);
    dir.Write("templates/loop/a.json", R"({"name":"A","children":[{"instance":"loop/b"}]})");
    dir.Write("templates/loop/b.json", R"({"name":"B","children":[{"instance":"loop/a"}]})");
    events.clear();
    Log::Clear();
    Engine e({dir.path()});
    EXPECT_FALSE(e.LoadSceneNow("bad")) << c.scene;
    EXPECT_TRUE(Log::Contains(c.expect)) << c.expect;
    EXPECT_TRUE(Log::Contains("bad.json")) << c.scene;
    EXPECT_TRUE(events.empty()) << c.scene;
    EXPECT_TRUE(e.roots().empty());
  }
}

// A number is a position in the build list, counted from 0, so "1" is "second" and "2" is already
// out of range. The long number does not fit an integer and must be refused rather than wrap. Each
// case runs both as an immediate load and as a deferred one, which takes effect during the next
// frame.
TEST_F(EngineTest, ScenesAreNamedByNameOrBuildIndex) {
  struct Case {
    const char* nameOrIndex;
    const char* loaded;  // nullptr: refused, the first scene stays
  };
  const Case cases[] = {
      {"second", "second"}, {"1", "second"}, {"0", "first"},
      {"2", nullptr},       {"-1", nullptr}, {"99999999999999999999", nullptr},
      {"missing", nullptr},
  };
  testing_support::TempDir dir;
  dir.Write("scenes/first.json", R"({"objects":[]})");
  dir.Write("scenes/second.json", R"({"objects":[]})");
  for (const Case& c : cases) {
    for (bool deferred : {false, true}) {
      Engine e({dir.path()});
      e.SetBuildList({"first", "second"});
      ASSERT_TRUE(e.LoadSceneNow("first"));
      if (deferred) {
        e.LoadScene(std::string_view(c.nameOrIndex));
        Frames(e, 1);
      } else {
        EXPECT_EQ(e.LoadSceneNow(c.nameOrIndex), c.loaded != nullptr) << c.nameOrIndex;
      }
      EXPECT_EQ(e.activeScene(), c.loaded ? c.loaded : "first") << c.nameOrIndex << (deferred ? " (deferred)" : "");
    }
  }
}

TEST_F(EngineTest, TemplatesSpawnAtTheirOwnOrAGivenPoseWithOverrides) {
  testing_support::TempDir dir;
  dir.Write("templates/crate.json", R"({"name":"Crate","transform":{"pos":[1,2,3]},
    "components":[{"type":"Probe","value":1,"spot":{"ref":"Lid"}}],"children":[{"name":"Lid"}]})");
  // The path "." addresses the instance's own root, so the Probe gets 9 in place of the template's
  // 1.
  dir.Write("scenes/s.json", R"({"objects":[{"name":"Big","instance":"crate",
    "overrides":[{"path":".","type":"Probe","fields":{"value":9}}]}]})");
  Engine e({dir.path()});
  ASSERT_TRUE(e.LoadSceneNow("s"));
  EXPECT_EQ(e.FindPath("/Big")->GetComponent<Probe>()->value, 9);
  std::string err;
  Template t(e.templates().Get("crate", &err));
  SceneObject* a = e.Instantiate(t);
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  // A reference inside a template resolves within the new copy, here to its own child Lid.
  EXPECT_EQ(a->GetComponent<Probe>()->spot->gameObject().name(), "Lid");
  SceneObject* b = e.Instantiate(t, Vec3(5, 0, 0), EulerToQuat({0, 90, 0}));
  EXPECT_NEAR(b->transform().position().x, 5, 1e-5);
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_NEAR(b->transform().forward().x, 1, 1e-5);
}

TEST_F(EngineTest, TransformHierarchyMath) {
  Engine e;
  SceneObject* p = e.CreateObject("P");
  SceneObject* c = e.CreateObject("C", &p->transform());
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  c->transform().SetLocalPosition({0, 0, 1});
  // The parent's yaw of 90 degrees carries the child's local (0, 0, 1) to (1, 0, 0), and the
  // parent's position makes that (11, 0, 0).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 11, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  EXPECT_NEAR(glm::length(p->transform().InverseTransformPoint(w) - Vec3(0, 0, 1)), 0, 1e-5);
  // Detaching keeps the world position, so the local position has to change from (0, 0, 1) to (11,
  // 0, 0).
  c->transform().SetParent(nullptr);
  EXPECT_NEAR(glm::length(c->transform().position() - w), 0, 1e-5);
  c->transform().LookAt({11, 0, 5});
  EXPECT_NEAR(glm::length(c->transform().forward() - Vec3(0, 0, 1)), 0, 1e-4);
  // Half a turn about the vertical axis through x = 10 takes x = 11 to x = 9.
  c->transform().RotateAround({10, 0, 0}, {0, 1, 0}, 180);
  EXPECT_NEAR(c->transform().position().x, 9, 1e-4);
  // Angles come back within 0 to 360, so 270 and 350 must not return as -90 and -10.
  for (Vec3 eul : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 350)}) {
    Vec3 back = QuatToEuler(EulerToQuat(eul));
    EXPECT_NEAR(glm::length(back - eul), 0, 1e-3);
  }
}

// A coin turned 36,000 times (ten minutes of frames) by one shared quaternion ends where Rotate
// by Euler angles leaves it, and stays a unit rotation; so does one started from a raw write far
// from unit length.
TEST_F(EngineTest, RotateLocalMatchesRotateOverAGameOfFrames) {
  Engine e;
  Transform& byEuler = e.CreateObject("A")->transform();
  Transform& byTurn = e.CreateObject("B")->transform();
  for (Transform* t : {&byEuler, &byTurn}) t->SetLocalEulerAngles({20, 35, -10});
  const float degrees = 100.f / 60;
  const Quat turn = EulerToQuat({0, degrees, 0});
  for (int i = 0; i < 36000; ++i) {
    byEuler.Rotate({0, degrees, 0});
    byTurn.RotateLocal(turn);
  }
  EXPECT_NEAR(glm::length(byTurn.localRotation()), 1, 1e-6);
  // The absolute value is needed because q and -q are the same rotation, and their dot product is
  // then -1.
  EXPECT_NEAR(std::abs(glm::dot(byTurn.localRotation(), byEuler.localRotation())), 1, 1e-6);
  uint64_t before = byTurn.version();
  byTurn.RotateLocal(Quat(2, 0, 0, 0));  // twice the identity: only normalising brings it back
  EXPECT_NE(byTurn.version(), before);
  EXPECT_NEAR(glm::length(byTurn.localRotation()), 1, 1e-6);
  EXPECT_NEAR(std::abs(glm::dot(byTurn.localRotation(), byEuler.localRotation())), 1, 1e-6);
}

TEST_F(EngineTest, RegistryCallsMethodsAndProcessStaticsReset) {
  Engine e;
  auto* p = e.CreateObject("O")->AddComponent<Probe>();
  const TypeDesc* t = TypeRegistry::Find("Probe");
  ASSERT_NE(t, nullptr);
  t->FindMethod("Add")->call(p, 5);
  // The text "2" is converted to the method's int parameter, giving 5 + 2 = 7.
  t->FindMethod("Add")->call(p, "2");
  EXPECT_EQ(p->value, 7);
  auto* s = e.CreateObject("S")->AddComponent<Singleton>();
  EXPECT_EQ(Singleton::instance.get().get(), s);
  // The component itself is still alive here; only the static reference to it is emptied.
  ProcessStaticBase::ResetAll();
  EXPECT_FALSE(Singleton::instance.get());
}

// A required reference that is absent reads false and is logged once per place with its file and
// line; a present one reads true and logs nothing; a relaunch logs the place again.
TEST_F(EngineTest, AnAbsentRequiredReferenceIsLoggedOncePerPlace) {
  Engine e;
  Ref<Transform> absent;
  Ref<Transform> present = &e.CreateObject("Here")->transform();
  // Filters by level and text, so unrelated warnings do not disturb the counts.
  auto warnings = [] {
    std::vector<std::string> out;
    for (const LogLine& l : Log::Lines())
      if (l.level == LogLevel::Warning && l.text.find("required reference") != std::string::npos) out.push_back(l.text);
    return out;
  };
  const size_t before = warnings().size();
  int reached = 0;
  for (int i = 0; i < 3; ++i) {
    if (SB_REQUIRED(present)) ++reached;
    if (SB_REQUIRED(absent)) ++reached;  // the one place that reports
  }
  // Must stay exactly two lines below the check of absent, since the number is compared with the
  // one in the logged message.
  const int line = __LINE__ - 2;
  // All three come from present; the absent reference read false each time.
  EXPECT_EQ(reached, 3);
  auto now = warnings();
  ASSERT_EQ(now.size(), before + 1);
  EXPECT_NE(now.back().find("required reference absent is missing ("), std::string::npos) << now.back();
  EXPECT_NE(now.back().find("engine_test.cpp:" + std::to_string(line) + ")"), std::string::npos) << now.back();

  ProcessStaticBase::ResetAll();
  EXPECT_FALSE(SB_REQUIRED(absent));
  EXPECT_EQ(warnings().size(), before + 2);
}

}  // namespace
