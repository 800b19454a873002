/*
 * Loads the level scene from a prepared profile and checks what play then shows, stores and
 * reports, from the briefing to the traffic. LoadLevel writes the profile keys before it loads the
 * scenes, because the level takes its mode and level from them as it starts. SkipBriefing presses
 * next until timeLeft leaves zero, which the tests treat as the start of play. From there a test
 * pushes the task chain by hand, with TaskCompleted, VehicleParked or StartNewTask, and steps
 * frames until currentTask moves. Panels and texts are reached through RegisteredField by their
 * registered names. Frame loops have an upper bound, so a chain that stalls ends in a failed check
 * and not in a hang.
 */
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/registered_field.h"
#include "level/game_manager.h"
#include "platform/engine/utf8.h"
#include "platform/media/animator.h"
#include "platform/media/mesh_renderer.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/driving/traffic_controller.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/ui_system.h"
#include "vehicles/car_controller.h"

using namespace game;

using namespace platform;

namespace {

// LoadLevel comes first in a test and SkipBriefing after it. A test that needs other stored keys,
// such as CurrentVan, sets them before LoadLevel.
class LevelStartTest : public testing_support::GameFixture {
 protected:
  // The menu first (its singletons survive), then the level scene with this profile.
  GameManager& LoadLevel(int mode, int level, int energy = 10) {
    // Without stored consent the menu opens on its policy panel, so the key goes in before the
    // menu loads.
    prefs().SetInt("PrivacyPolicy", 1);
    EXPECT_TRUE(engine().LoadSceneNow("home"));
    prefs().SetInt("Mode", mode);
    prefs().SetInt("CurrentLevel", level);
    // Set on the live singleton once the menu has loaded, and before the level scene spends its
    // point: a test that passes 10 finds 9 when the level is running.
    EnergyRefill::instance.get()->energyPoints = energy;
    EXPECT_TRUE(engine().LoadSceneNow("game"));
    // The reference belongs to the level just loaded. Tests that load in a loop take it anew each
    // time round.
    return *GameManager::instance.get();
  }
  // Runs the briefing to its end: next until the chain starts.
  void SkipBriefing(GameManager& gm) {
    // After this wait the briefing is open: the job test finds jobsPanel showing after the same
    // 3.1 seconds.
    Seconds(3.1);
    // timeLeft is 0 during the briefing, so the first other value ends the loop. Ten presses are
    // the ceiling; a longer briefing would leave the caller with timeLeft still at 0.
    for (int i = 0; i < 10 && gm.timeLeft == 0; ++i) gm.NextConversation();
  }
};

// Jobs count from 0 while the tick marks count from 1, so SelectJob(1) lights job2Tick. The first
// choice is final: the two presses after it change neither selectedJob nor the number of reported
// events, which must stay at exactly 1.
TEST_F(LevelStartTest, JobChoiceIsTakenOnceAndReported) {
  GameManager& gm = LoadLevel(1, 3);
  Seconds(3.1);
  EXPECT_TRUE(RegisteredField<GameManager::ObjectRef>(gm, "jobsPanel")->activeSelf());
  gm.SelectJob(1);
  gm.SelectJob(0);  // ignored, as is a second press of the same job
  gm.SelectJob(1);
  EXPECT_EQ(gm.selectedJob, 1);
  EXPECT_TRUE(RegisteredField<GameManager::ObjectRef>(gm, "job2Tick")->activeSelf());
  EXPECT_FALSE(RegisteredField<GameManager::ObjectRef>(gm, "job1Tick")->activeSelf());
  EXPECT_EQ(game->analytics().count("job_selection"), 1);
  auto p = game->analytics().last("job_selection");
  ASSERT_TRUE(p);
  // The text in the payload does not tell the jobs apart. The index of the chosen job travels in
  // status, here 1.
  EXPECT_EQ(std::get<std::string>(p->at("job_selection")), "selectedJob");
  EXPECT_EQ(std::get<int>(p->at("status")), 1);
  // By now the jobs panel has closed and the next button is back, which the presses below rely on
  // to finish the briefing.
  Seconds(1.05);
  EXPECT_FALSE(RegisteredField<GameManager::ObjectRef>(gm, "jobsPanel")->activeSelf());
  EXPECT_TRUE(RegisteredField<GameManager::ObjectRef>(gm, "nextConversationButton")->activeSelf());
  for (int i = 0; i < 5 && gm.timeLeft == 0; ++i) gm.NextConversation();
  // Job 2 shows the first task's optional content instead of the first.
  EXPECT_TRUE(gm.levelObjective->taskHandler.tasks[0].optionalTaskObj->activeSelf());
  EXPECT_FALSE(gm.levelObjective->taskHandler.tasks[0].taskObj->activeSelf());
}

TEST_F(LevelStartTest, WashFirstTaskSetsUpTheServiceTruckAndTheDirtyCar) {
  GameManager& gm = LoadLevel(1, 1);
  SkipBriefing(gm);
  ASSERT_TRUE(gm.truckTransform);
  SceneObject& truck = gm.truckTransform->gameObject();
  // Forces do not move a kinematic body, so the truck and its trailer hold their place while the
  // player drives Car0, whose own body must stay dynamic.
  EXPECT_TRUE(truck.GetComponent<Rigidbody>()->isKinematic);
  auto* car = truck.GetComponent<CarController>();
  EXPECT_EQ(car->truckAnimator->GetInteger("state"), 1);
  EXPECT_TRUE(car->truckTrailer->gameObject().GetComponent<Rigidbody>()->isKinematic);
  // The enlargement is relative to the truck's own baseScale: a base of 1 must give 1.35, a base
  // of 2 must give 2.7.
  EXPECT_NEAR(truck.transform().localScale().x, car->baseScale().x * 1.35f, 1e-5);
  ASSERT_TRUE(gm.vehicleTransform);
  EXPECT_EQ(gm.vehicleTransform->gameObject().name(), "Car0");
  EXPECT_TRUE(gm.vehicleTransform->gameObject().GetComponent<VehicleController>()->canControl);
  EXPECT_FALSE(gm.vehicleTransform->gameObject().GetComponent<Rigidbody>()->isKinematic);
  // The alpha of the dirt material is the amount of dirt that shows. The wash begins at 1, fully
  // dirty, and a level without dirt has 0.
  EXPECT_FLOAT_EQ(gm.dirtMat->GetColor("_Color").a, 1);
  EXPECT_EQ(RegisteredField<GameManager::TextRef>(gm, "currentTaskText")->text, "Wash Your Vehicle");
  auto& start = *gm.levelObjective->taskHandler.tasks[0].startPos;
  // The car is dynamic and may shift a little as it settles, so half a unit from the first task's
  // startPos is accepted.
  EXPECT_LT(glm::length(gm.vehicleTransform->position() - start.position()), 0.5f);
}

namespace {
// Looks through the vehicle's renderers, inactive ones included, for either overlay. Materials are
// compared by pointer, so a copy of the dirt material would not count. Null slots are skipped
// first, otherwise an empty slot would match an overlay that is itself null.
bool ShowsOverlays(const SceneObject& vehicle, const GameManager& gm) {
  for (auto* r : vehicle.GetComponentsInChildren<MeshRenderer>(true))
    for (const auto& m : r->materials)
      if (m && (m == gm.dirtMat || m == gm.soapMat)) return true;
  return false;
}
// Counts across the whole engine and not below one object, so that a second truck is found
// wherever it hangs. Objects already marked destroyed are left out, since the walk may still meet
// them.
int Trucks() {
  int n = 0;
  Engine::Get().ForEachComponent([&](Component* c) {
    if (auto* car = dynamic_cast<CarController*>(c);
        car && car->vehicleType == VehicleType::Truck && !c->gameObject().destroyed())
      ++n;
    return true;
  });
  return n;
}
}  // namespace

// The hand wash: the crew works at the wash site and stays there, only the car being washed shows
// the dirt, and the truck taken back afterwards is the only truck.
TEST_F(LevelStartTest, TheWashCrewBelongsToTheWashSiteAndOnlyTheWashedCarIsDirty) {
  GameManager& gm = LoadLevel(1, 1);
  SkipBriefing(gm);
  ASSERT_TRUE(gm.truckTransform);
  SceneObject& truck = gm.truckTransform->gameObject();
  auto* crew = truck.GetComponent<CarController>()->washingHandler.get();
  ASSERT_TRUE(crew);
  EXPECT_TRUE(crew->gameObject().activeInHierarchy());
  // A crew parented to the truck would move with it and be destroyed with it, so it has to hang
  // elsewhere in the scene.
  EXPECT_FALSE(crew->transform().IsChildOf(&truck.transform()));
  EXPECT_FALSE(ShowsOverlays(truck, gm));
  EXPECT_TRUE(ShowsOverlays(gm.vehicleTransform->gameObject(), gm));
  EXPECT_EQ(Trucks(), 1);
  // Noted before the task chain runs, to be compared after the truck has been swapped and taken
  // back.
  const Vec3 crewAt = crew->transform().position();

  // Parking sets the wash going. The loop then allows 1800 frames for two tasks to finish, and the
  // assertion after it tells a stalled chain from a completed one.
  gm.VehicleParked();
  for (int i = 0; i < 60 * 30 && gm.currentTask < 2; ++i) Frames(1);
  ASSERT_EQ(gm.currentTask, 2);  // the wash, then the truck taken back
  Frames(1);
  EXPECT_EQ(Trucks(), 1);
  ASSERT_TRUE(gm.vehicleTransform);
  EXPECT_NE(gm.vehicleTransform->gameObject().GetComponent<CarController>(), nullptr);
  ASSERT_TRUE(crew) << "the crew went with the truck";
  EXPECT_LT(glm::length(crew->transform().position() - crewAt), 1e-3f);
}

TEST_F(LevelStartTest, AFreeDriveTruckCarriesNoCrew) {
  // Mode 0 is the free drive. The truck still has its washingHandler there, but the handler's
  // object must be inactive, as there is no wash to work at.
  GameManager& gm = LoadLevel(0, 0);
  Frames(2);
  ASSERT_TRUE(gm.vehicleTransform);
  auto* car = gm.vehicleTransform->gameObject().GetComponent<CarController>();
  ASSERT_TRUE(car && car->washingHandler);
  EXPECT_FALSE(car->washingHandler->gameObject().activeInHierarchy());
}

// The overlays are shared by every vehicle and outlive the level that set them.
TEST_F(LevelStartTest, ALevelStartsAndEndsWithCleanVehicles) {
  GameManager& gm = LoadLevel(1, 2);
  // Copies of the shared pointers keep both materials within reach after the scene that gm belongs
  // to has been replaced.
  auto dirt = gm.dirtMat, soap = gm.soapMat;
  ASSERT_TRUE(dirt && soap);
  Frames(1);
  // Reads the colour back and changes its alpha alone, so the material keeps its tint.
  auto dirty = [](const std::shared_ptr<Material>& m, float a) {
    Color c = m->GetColor("_Color");
    c.a = a;
    m->SetColor("_Color", c);
  };
  dirty(dirt, 0.6f);  // as a level lost half way through the mud leaves it
  dirty(soap, 0.4f);
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  EXPECT_FLOAT_EQ(dirt->GetColor("_Color").a, 0);
  EXPECT_FLOAT_EQ(soap->GetColor("_Color").a, 0);
  // The zeros above came from leaving the level. Dirtying the material again while in the menu
  // makes the next level start clear it by itself.
  dirty(dirt, 0.6f);
  LoadLevel(1, 2);
  EXPECT_FLOAT_EQ(dirt->GetColor("_Color").a, 0);
}

TEST_F(LevelStartTest, TheBriefingsNextButtonSitsInsideItsBubbleAtTheCommonWindowSize) {
  // Both the UI and the device get the size, and before the scene loads, so the layout is made for
  // 1280 by 720 from the start.
  UiSystem::Current()->SetScreenSize(1280, 720);
  game->device().SetScreenSize(1280, 720);
  LoadLevel(1, 0);
  Frames(2);
  const UiRect next =
      UiSystem::Current()->ScreenRectOf(*engine().FindPath("/GameCanvas/ConversationPanel/NextConversationButton"));
  const UiRect bubble = UiSystem::Current()->ScreenRectOf(*engine().FindPath("/GameCanvas/ConversationPanel/Bubble"));
  // Both rectangles are in screen coordinates. The button may touch an edge of the bubble but not
  // cross it.
  EXPECT_GE(next.min.x, bubble.min.x);
  EXPECT_LE(next.max.x, bubble.max.x);
  EXPECT_GE(next.min.y, bubble.min.y);
  EXPECT_LE(next.max.y, bubble.max.y);
}

// Every control mode leaves the player something on screen to drive with.
TEST_F(LevelStartTest, EachControlModeShowsItsOnScreenControls) {
  GameManager& gm = LoadLevel(1, 0);
  SkipBriefing(gm);
  Frames(2);
  ASSERT_TRUE(engine().FindPath("/GameCanvas/RccControlPanel")->activeInHierarchy());
  // activeSelf ignores the parents, so a control could pass inside a hidden panel. The assertion
  // that the panel is active in the hierarchy therefore comes first.
  auto active = [&](const char* path) {
    return engine().FindPath(std::string("/GameCanvas/RccControlPanel/") + path)->activeSelf();
  };
  struct Case {
    int mode;
    bool arrows, wheel;
  } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}};
  for (const Case& c : cases) {
    VehicleController::SetMobileControlMode(c.mode);
    Frames(1);
    EXPECT_EQ(active("Buttons/Left"), c.arrows) << c.mode;
    EXPECT_EQ(active("Buttons/Right"), c.arrows) << c.mode;
    EXPECT_EQ(active("SteeringWheel"), c.wheel) << c.mode;
    EXPECT_TRUE(active("Buttons/Throttle")) << c.mode;
    EXPECT_TRUE(active("Buttons/Brake")) << c.mode;
  }
  // The mode is set through a static call and not on this level's objects, so it is put back for
  // the tests that run later in the same process.
  VehicleController::SetMobileControlMode(0);
}

TEST_F(LevelStartTest, TrafficRunsFromLevelFiveOnly) {
  struct Case {
    int level;
    bool popup;
    bool noTraffic;
  };
  // The two sides of the boundary: level 4 has neither warning nor traffic, level 5 has both.
  for (Case c : {Case{4, false, true}, Case{5, true, false}}) {
    GameManager& gm = LoadLevel(1, c.level);
    // Read before the briefing ends, because the start of play sets maxVehicles to 0 on a level
    // without traffic and the authored number would be lost.
    int authored = RegisteredField<platform::Ref<platform::TrafficController>>(gm, "aiContoller")->maxVehicles;
    EXPECT_EQ(RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")->activeSelf(), c.popup) << c.level;
    SkipBriefing(gm);
    EXPECT_TRUE(
        RegisteredField<platform::Ref<platform::TrafficController>>(gm, "aiContoller")->gameObject().activeSelf())
        << c.level;
    // The controller stays active on both levels; on level 4 it is the limit of 0 that keeps the
    // road empty.
    EXPECT_EQ(RegisteredField<platform::Ref<platform::TrafficController>>(gm, "aiContoller")->maxVehicles,
              c.noTraffic ? 0 : authored)
        << c.level;
  }
}

// The traffic warning and a task's success message share the top of the screen: only one shows.
TEST_F(LevelStartTest, TheTrafficWarningGivesWayToPlayAndToANewerMessage) {
  struct Case {
    const char* what;
    bool finishTask;  // a success message comes before the warning's time is up
  };
  for (Case c : {Case{"left alone", false}, Case{"task finished", true}}) {
    SCOPED_TRACE(c.what);
    GameManager& gm = LoadLevel(1, 5);
    SkipBriefing(gm);
    // Play must have begun, or the next check would only show that the warning is up during the
    // briefing.
    ASSERT_GT(gm.timeLeft, 0);
    EXPECT_TRUE(RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")
                    ->activeSelf());  // still read as play begins
    if (c.finishTask) {
      // Brings up the success message while the warning is still open. The warning has to go in
      // the same call, as no frame runs before the checks.
      gm.StartNewTask();
      EXPECT_TRUE(RegisteredField<GameManager::ObjectRef>(gm, "taskSuccessPanel")->activeSelf());
      EXPECT_FALSE(RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")->activeSelf());
    }
    // Left alone, the warning must close within 600 frames. In the other case it is already closed
    // and the loop does not run.
    for (int i = 0; i < 600 && RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")->activeSelf();
         ++i)
      Frames(1);
    EXPECT_FALSE(RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")->activeSelf());
    Seconds(GameManager::kStaticPopupSeconds + 1);  // the scheduled close does not bring it back
    EXPECT_FALSE(RegisteredField<GameManager::ObjectRef>(gm, "staticConversationPopup")->activeSelf());
  }
}

// Work that a station does in the bay is named on the HUD as that work, not as fuelling.
TEST_F(LevelStartTest, StationWorkNamesItselfInTheCaption) {
  struct Case {
    int level;
    const char* caption;
  } cases[] = {{6, "Change Tyres"}, {8, "Repair Vehicle"}, {10, "Fuel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameManager& gm = LoadLevel(1, c.level);
    SkipBriefing(gm);
    // Tyres, repair and fuel all run as TaskType::Fuel, so the type alone cannot decide the
    // caption. That is why three levels of one type must give three texts.
    ASSERT_EQ(gm.levelObjective->taskHandler.tasks.at(1).taskType, TaskType::Fuel);
    gm.TaskCompleted();  // parked
    // The next task may begin some frames after the completion, so the loop polls for up to 600
    // frames.
    for (int i = 0; i < 600 && gm.currentTask == 0; ++i) Frames(1);
    ASSERT_EQ(gm.currentTask, 1);
    EXPECT_EQ(RegisteredField<GameManager::TextRef>(gm, "currentTaskText")->text, c.caption);
  }
}

// The drive-through's task gives the camera no pose: the station puts it where the wash is seen,
// and it stays there while the brushes work, whichever job was chosen.
TEST_F(LevelStartTest, TheDriveThroughIsWatchedFromItsOwnViewpoint) {
  for (int job : {0, 1}) {
    SCOPED_TRACE(job);
    GameManager& gm = LoadLevel(1, 3);
    Seconds(3.1);
    gm.SelectJob(job);
    Seconds(1.1);
    for (int i = 0; i < 10 && gm.timeLeft == 0; ++i) gm.NextConversation();
    gm.TaskCompleted();  // parked
    for (int i = 0; i < 600 && gm.currentTask == 0; ++i) Frames(1);
    ASSERT_EQ(gm.currentTask, 1);
    const game::Task& brush = gm.levelObjective->taskHandler.tasks.at(1);
    // Job 0 uses the task's taskObj and job 1 its optionalTaskObj, so the viewpoint has to come
    // from the station that was chosen.
    SceneObject* station = job ? brush.optionalTaskObj.get() : brush.taskObj.get();
    ASSERT_TRUE(station);
    Transform* pose = station->transform().Find("DriveThrough/CameraPose");
    ASSERT_TRUE(pose);
    // Gives the camera time to arrive, and shows that nothing has pulled it away a second into the
    // wash.
    Seconds(1);
    EXPECT_LT(glm::distance(gm.rcc_camera->transform().position(), pose->position()), 0.01f);
  }
}

TEST_F(LevelStartTest, EveryLevelLoadCostsOnePointAndReportsItsStart) {
  struct Case {
    int mode;
    int energy;
  };
  // There is no floor at zero: a level entered with 0 points leaves -1. Free drive pays as well,
  // going from 7 to 6.
  for (Case c : {Case{1, 0}, Case{0, 7}}) {
    LoadLevel(c.mode, 2, c.energy);
    EXPECT_EQ(EnergyRefill::instance.get()->energyPoints, c.energy - 1);
    auto p = game->analytics().last("level_start");
    ASSERT_TRUE(p);
    EXPECT_EQ(std::get<int>(p->at("level_no")), 2);
    EXPECT_EQ(std::get<std::string>(p->at("game_mode")), "game");
    EXPECT_EQ(std::get<std::string>(p->at("scene")), "game");
  }
}

TEST_F(LevelStartTest, TheSpentPointIsStoredAtOnceSoACrashKeepsItSpent) {
  LoadLevel(1, 0, 10);
  EXPECT_EQ(prefs().GetInt("EnergyPoints"), 9);
  // The refill of that point counts from the moment it was spent.
  EXPECT_EQ(prefs().GetString("LastSavedTime"), "2026-06-01T12:00:00");
  Frames(1);  // the frame's end commits it
  // Ends the game without its orderly shutdown, so the 9 read afterwards can come only from what
  // was stored during play.
  Relaunch(/*orderly=*/false);
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  EXPECT_EQ(EnergyRefill::instance.get()->energyPoints, 9);
  Relaunch(/*orderly=*/false);
  // The ten minutes pass while no menu is loaded. The next one must work out the refill from the
  // stored time and raise 9 to 10.
  platform::WallClock::Get().Advance(600);
  ASSERT_TRUE(engine().LoadSceneNow("home"));
  EXPECT_EQ(EnergyRefill::instance.get()->energyPoints, 10);
}

TEST_F(LevelStartTest, TheBriefingTypesWholeCharacters) {
  GameManager& gm = LoadLevel(1, 0);
  Seconds(3.1);
  // Two-, three- and four-byte characters between plain letters.
  const std::string line = "Ça coûte 5 \xe2\x82\xac, d\xc3\xa9j\xc3\xa0 \xf0\x9f\x9a\x97!";
  // The briefing's own typing is stopped first, or two routines would write to conversationText at
  // once.
  gm.StopAllRoutines();
  gm.StartRoutine(gm.ConversationCoroutine(line));
  std::vector<std::string> shown = {
      RegisteredField<GameManager::TextRef>(gm, "conversationText")->text};  // the first character comes at once
  // Twenty characters remain after the first, so 40 frames are ample, and the loop stops as soon
  // as the line is complete.
  for (int frame = 0; frame < 40 && RegisteredField<GameManager::TextRef>(gm, "conversationText")->text != line;
       ++frame) {
    Frames(1);
    shown.push_back(RegisteredField<GameManager::TextRef>(gm, "conversationText")->text);
  }
  ASSERT_EQ(RegisteredField<GameManager::TextRef>(gm, "conversationText")->text, line);
  // One character a frame: 21 characters in 30 bytes.
  EXPECT_EQ(shown.size(), 21u);
  for (const std::string& s : shown) {
    SCOPED_TRACE(s);
    // Each sample must be a beginning of the line, cut between characters. The euro sign takes
    // bytes 13 to 15, so a sample of 14 bytes would be floored to 13 and fail.
    ASSERT_EQ(line.compare(0, s.size(), s), 0);
    ASSERT_EQ(platform::Utf8Floor(line, s.size()), s.size());  // never ends inside a character
  }
}

TEST_F(LevelStartTest, OutOfRangeSelectionsFallBackToTheFirst) {
  // LoadLevel does not touch CurrentVan, so the bad value is stored here. Both 17 and 99 must end
  // as index 0 with a line in the log, and the level must still load.
  prefs().SetInt("CurrentVan", 17);
  GameManager& gm = LoadLevel(1, 99);
  EXPECT_EQ(gm.currentLevel, 0);
  EXPECT_EQ(gm.currentVan, 0);
  EXPECT_TRUE(Log::Contains("level 99 is out of range"));
  EXPECT_TRUE(Log::Contains("van 17 is out of range"));
  SkipBriefing(gm);
  // The spawned vehicle shows that the corrected index is the one used, and not just the one
  // reported.
  EXPECT_EQ(gm.vehicleTransform->gameObject().name(), "Van0");
}

}  // namespace
