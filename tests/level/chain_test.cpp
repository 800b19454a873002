// The task chain: success popups, spawn tasks, the water, polish and paint interactions, tasks
// the controller cannot finish, and the parked truck's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "level/level_fixture.h"
#include "level/task_kind.h"
#include "platform/media/animator.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/packages/painting/change_counter_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "stations/denting_vehicle.h"
#include "stations/polish_vehicle_info.h"
#include "vehicles/touch_vehicle_rotate.h"

using namespace game;

using testing_support::LevelFixture;

namespace {

// Plays short made-up task chains on the level controller. A test hands its tasks to UseChain,
// then calls Park, which reports the vehicle as parked and lets the chain move to the task under
// test. Buttons, bars and templates a task will look up have to be assigned to the controller
// before Park reaches that task.
class ChainTest : public LevelFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the controller and the fields filled in below are there
    // only after it has run.
    LevelFixture::SetUp();
    Field<ObjectRef>("taskSuccessPanel") = Panel("TaskSuccessPanel");
    Field<TextRef>("taskSuccessText") = BoxedText("TaskSuccessText", true);
    Field<ObjectRef>("adsCallerTaskSuccess") = Panel("AdsCallerTaskSuccess");
    gm->resetButton = Panel("ResetButton", true);
  }
  // What CarController reports when the parking fill completes, and the second it takes to move on.
  void Park() {
    gm->VehicleParked();
    // The extra 0.05 s carries the clock safely past the one-second wait, so no test depends on
    // the exact frame in which it ends.
    Seconds(1.05);
  }
};

TEST_F(ChainTest, InterstitialsComeWithTheFirstAndThirdSuccessPopup) {
  // The second task has no success text, which makes it a finish without a popup. The fifth is
  // never finished: it gives the fourth finish a task to move on to, so the level does not end
  // inside the loop.
  UseChain({MakeTask(TaskType::Park, "One"), MakeTask(TaskType::Park), MakeTask(TaskType::Park, "Two"),
            MakeTask(TaskType::Park, "Three"), MakeTask(TaskType::Park)});
  struct Step {
    std::string popup;
    bool interstitial;
    int counter;
  };
  // The counter counts popups, not finished tasks: after four tasks it stands at 3. The silent
  // second finish leaves the text at "One" and the counter at 1, and brings no interstitial
  // although 1 is a count that showed one before.
  const Step steps[] = {{"One", true, 1}, {"One", false, 1}, {"Two", false, 2}, {"Three", true, 3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Park();
    EXPECT_EQ(gm->currentTask, i + 1);
    EXPECT_EQ(Field<TextRef>("taskSuccessText")->text, steps[i].popup);
    EXPECT_EQ(Active(Field<ObjectRef>("adsCallerTaskSuccess")), steps[i].interstitial);
    EXPECT_EQ(gm->adsCounterTaskSuccess, steps[i].counter);
    // The placement object goes again 3 s after it was shown.
    Seconds(3);
    // With the placement hidden again before the next round, a false in the following row means
    // that no new one was requested, not that an old one ran out.
    EXPECT_FALSE(Active(Field<ObjectRef>("adsCallerTaskSuccess")));
  }
  EXPECT_TRUE(Active(Field<ObjectRef>("taskSuccessPanel")));
}

TEST_F(ChainTest, TwoSpawnTasksInARowEndAtOnce) {
  UseChain({MakeTask(TaskType::Park, "Parked"), MakeTask(TaskType::InstantiateVan, "Van ready"),
            MakeTask(TaskType::InstantiateTruck, "Truck ready"), MakeTask(TaskType::Park), MakeTask(TaskType::Park)});
  // Kept for comparing addresses only and never dereferenced, since the spawn tasks replace the
  // vehicle.
  platform::Transform* first = gm->vehicleTransform.get();
  Park();
  // One parked vehicle carries the chain from task 0 to task 3: the van and truck tasks finish as
  // soon as they start, without waiting for a report from the player.
  EXPECT_EQ(gm->currentTask, 3);
  // Both popups were shown in turn; the second replaced the first.
  EXPECT_TRUE(platform::Log::Contains("Van ready"));
  EXPECT_EQ(Field<TextRef>("taskSuccessText")->text, "Truck ready");
  // One popup for the parking and one for each spawn task.
  EXPECT_EQ(gm->adsCounterTaskSuccess, 3);
  ASSERT_TRUE(gm->vehicleTransform);
  EXPECT_NE(gm->vehicleTransform.get(), first);
  EXPECT_EQ(gm->vehicleTransform->gameObject().name(), "Truck0");
  // The truck stands at the start of the task that spawned it, not at that of the parking task
  // which follows.
  EXPECT_EQ(gm->vehicleTransform->position(), TaskAt(2).startPos->position());
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "Park Vehicle at Parking Point");
  EXPECT_FALSE(Body()->isKinematic);
  EXPECT_TRUE(Active(TaskAt(3).taskObj));
  EXPECT_FALSE(Active(TaskAt(1).taskObj));
  EXPECT_EQ(camera->target.get(), gm->vehicleTransform.get());
}

TEST_F(ChainTest, WaterFillIsKeptAcrossReleases) {
  gm->waterSupplyButton = WithHint("WaterSupplyButton");
  gm->waterFillBar = BoxedImage("WaterFill");
  Task water = MakeTask(TaskType::WaterSupply, "Tank full");
  // Under NPC control the follow camera is switched off and put at the task's own camera position,
  // which the checks after parking rely on.
  water.controlType = ControlType::NPC;
  auto* driver = engine().CreateObject("Driver")->AddComponent<platform::Animator>();
  water.driverAnimator = driver;
  UseChain({MakeTask(TaskType::Park), water, MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "Fill Water Tank");
  EXPECT_TRUE(Active(gm->waterSupplyButton));
  EXPECT_TRUE(BoxActive(gm->waterFillBar));
  EXPECT_FALSE(Active(gm->resetButton));
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(camera->transform().position(), water.cameraPos->position());

  gm->SetWaterSupply(true);
  EXPECT_FALSE(HintActive(gm->waterSupplyButton));
  EXPECT_TRUE(driver->GetBool("fill"));
  // The bar gains a tenth per second, so 4 s of holding give 0.4. The tolerance of 0.01 allows for
  // a tenth of a second of frame rounding.
  Seconds(4);
  gm->SetWaterSupply(false);
  EXPECT_FALSE(driver->GetBool("fill"));
  float kept = gm->waterFillBar->fillAmount();
  EXPECT_NEAR(kept, 0.4f, 0.01f);
  // Time passing without a hold must neither drain nor fill the tank.
  Seconds(3);
  EXPECT_FLOAT_EQ(gm->waterFillBar->fillAmount(), kept);
  // Ten seconds of holding in all fill the tank.
  gm->SetWaterSupply(true);
  // 4 s and 5.9 s make 9.9 s of holding, just short of full. The next 0.2 s cross the ten-second
  // mark, and the chain moves on without the one-second wait that parking has.
  Seconds(5.9);
  EXPECT_EQ(gm->currentTask, 1);
  Seconds(0.2);
  EXPECT_EQ(gm->currentTask, 2);
  EXPECT_FLOAT_EQ(gm->waterFillBar->fillAmount(), 1);
  // The button was never released in this second hold, so it is the finish itself that must clear
  // the held state and stop the driver's fill animation. Otherwise the hold would outlive the
  // task.
  EXPECT_FALSE(gm->isWaterSupplyDown);
  EXPECT_FALSE(Active(gm->waterSupplyButton));
  EXPECT_FALSE(BoxActive(gm->waterFillBar));
  EXPECT_TRUE(Active(gm->resetButton));
  EXPECT_FALSE(driver->GetBool("fill"));
  EXPECT_EQ(Field<TextRef>("taskSuccessText")->text, "Tank full");
}

// One row of the polish test. completeShown means that the finish-early button was offered at some
// point, even if finishing has hidden it again by the time of the check.
struct PolishCase {
  int dragEvents;
  bool completeShown;
  bool finished;
};

class PolishTest : public ChainTest, public ::testing::WithParamInterface<PolishCase> {};

// Sends a number of drag events and checks the two thresholds: the finish-early button comes with
// event 100, and event 180 finishes the polish by itself.
TEST_P(PolishTest, DragEventsOfferAndFinish) {
  const PolishCase c = GetParam();
  gm->polishBarImage = BoxedImage("PolishBar");
  gm->polishDragArea = WithHint("PolishDragArea");
  gm->completePolishButton = Panel("CompletePolishButton");
  auto* canvas = engine().CreateObject("Canvas");
  canvas->AddComponent<platform::Canvas>();
  auto* handle = engine().CreateObject("PolishHandle", &canvas->transform());
  gm->polishHandle = handle->AddComponent<platform::RectTransform>();
  // Starts hidden, so that finding it active after Park proves the polish task showed it.
  handle->SetActive(false);
  Task polish = MakeTask(TaskType::Polish);
  polish.controlType = ControlType::NPC;
  polish.vehicleToDrive = MakeTemplate(
      "polish", {{"name", "PolishCar"},
                 {"components", {{{"type", "PolishVehicleInfo"}, {"bodyMat", {{"shader", "standard"}}}}}}});
  UseChain({MakeTask(TaskType::Park), polish, MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  ASSERT_TRUE(gm->polishVehicle);
  ASSERT_TRUE(gm->polishMat);
  // The reflection starts at black. The formula further down counts on this, because it measures
  // the whole way from 0 to 1.
  EXPECT_EQ(gm->polishMat->GetColor("_ReflectColor"), (platform::Color{0, 0, 0, 1}));
  EXPECT_TRUE(Active(gm->polishDragArea));
  EXPECT_TRUE(handle->activeSelf());
  EXPECT_FALSE(Active(gm->resetButton));

  gm->OnBeginDragPolishBar();
  EXPECT_FALSE(HintActive(gm->polishDragArea));
  for (int i = 0; i < c.dragEvents; ++i) gm->OnDragPolishBar();
  // Finishing hides the button, so the finished case counts as shown here: at 180 events the
  // button is inactive, yet the left side is still true.
  EXPECT_EQ(Active(gm->completePolishButton) || c.finished, c.completeShown);
  // No end of the drag is ever reported, so a false here comes from the finish.
  EXPECT_EQ(gm->isDraggingPolishBar, !c.finished);
  // The reflection moves half a percent of the way to white with each event.
  float expected = 1 - std::pow(0.995f, float(std::min(c.dragEvents, 180)));
  EXPECT_NEAR(gm->polishMat->GetColor("_ReflectColor").r, expected, 1e-3);
  if (c.finished) {
    EXPECT_FALSE(Active(gm->completePolishButton));
    EXPECT_FALSE(Active(gm->polishDragArea));
    EXPECT_FALSE(handle->activeSelf());
    EXPECT_TRUE(Active(gm->resetButton));
  }
  // Long enough for the move to the next task after a finish; in the unfinished cases it shows
  // that time alone does not advance the chain.
  Seconds(1.1);
  EXPECT_EQ(gm->currentTask, c.finished ? 2 : 1);
  EXPECT_EQ(bool(gm->polishVehicle), !c.finished);
}

// The cases sit in pairs on both sides of each threshold: 99 and 100 for the offer, 179 and 180
// for the finish.
INSTANTIATE_TEST_SUITE_P(Events, PolishTest,
                         ::testing::Values(PolishCase{99, false, false}, PolishCase{100, true, false},
                                           PolishCase{179, true, false}, PolishCase{180, true, true}));

TEST_F(ChainTest, CompletingThePolishEarlyFillsTheBar) {
  gm->polishBarImage = BoxedImage("PolishBar");
  gm->completePolishButton = Panel("CompletePolishButton", true);
  Task polish = MakeTask(TaskType::Polish);
  // This template names no PolishVehicleInfo, so finishing early has to work without a body
  // material to polish.
  polish.vehicleToDrive = MakeTemplate("polish", {{"name", "PolishCar"}});
  UseChain({MakeTask(TaskType::Park), polish, MakeTask(TaskType::Park)});
  Park();
  gm->AutoCompletePolish();
  // Checked before any frame has run: the bar jumps to full within the call, while the chain moves
  // on later.
  EXPECT_FLOAT_EQ(gm->polishBarImage->fillAmount(), 1);
  EXPECT_FALSE(Active(gm->completePolishButton));
  Seconds(1.1);
  EXPECT_EQ(gm->currentTask, 2);
}

// A polish vehicle set down on the spot the vehicle was parked on stands in its place: the parked
// one is hidden while it is polished and back once the polished one has gone; one set down
// elsewhere leaves the parked vehicle alone.
struct PolishPlaceCase {
  platform::Vec3 offset;  // of the polish vehicle from where the vehicle was parked
  bool parkedHidden;
};

class PolishPlaceTest : public ChainTest, public ::testing::WithParamInterface<PolishPlaceCase> {};

TEST_P(PolishPlaceTest, PolishVehicleOnTheParkedSpotTakesItsPlace) {
  const PolishPlaceCase c = GetParam();
  Task park = MakeTask(TaskType::Park);
  Task polish = MakeTask(TaskType::Polish);
  // Measured from the parking task's end position, because that is where a parked vehicle is set
  // down.
  polish.startPos = Pose("OnTheStand", park.endPos->position() + c.offset);
  polish.vehicleToDrive = MakeTemplate("polish", {{"name", "PolishCar"}});
  UseChain({park, polish, MakeTask(TaskType::Park)});
  // The reference is taken before parking and used up to the last check. That works because the
  // polish task hides the parked vehicle and does not destroy it.
  platform::SceneObject& parked = gm->vehicleTransform->gameObject();
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  ASSERT_TRUE(gm->polishVehicle);
  EXPECT_EQ(parked.activeSelf(), !c.parkedHidden);
  gm->AutoCompletePolish();
  Seconds(1.1);
  EXPECT_EQ(gm->currentTask, 2);
  EXPECT_FALSE(gm->polishVehicle);
  EXPECT_TRUE(parked.activeSelf());
}

// The offset (1, 0.5, 1) is 1.5 units long and still counts as the same spot, so the match must
// not demand equal positions; 6 units away is a different place.
INSTANTIATE_TEST_SUITE_P(Places, PolishPlaceTest,
                         ::testing::Values(PolishPlaceCase{{0, 0, 0}, true}, PolishPlaceCase{{1, 0.5f, 1}, true},
                                           PolishPlaceCase{{6, 0, 0}, false}));

// On foot the parked vehicle stays where it is, so the vehicle-reset button goes while the walk
// lasts and comes back when the player drives again; a task that hid it itself keeps it hidden.
TEST_F(ChainTest, TheResetButtonGoesWhileThePlayerWalks) {
  Task walk = MakeTask(TaskType::Fuel);
  walk.controlType = ControlType::Charatcer;
  Task water = MakeTask(TaskType::WaterSupply);
  // Vehicle control on purpose: the player is no longer on foot in this task, so only the water
  // supply itself can be the reason why the button stays hidden.
  water.controlType = ControlType::Vehicle;
  UseChain({MakeTask(TaskType::Park), walk, MakeTask(TaskType::Park), walk, water, MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_FALSE(Active(gm->resetButton));
  // Called directly because a fuel task ignores TaskCompleted, as NoCompletionTest shows, so the
  // usual report would leave the chain on the walk.
  gm->StartNewTask();
  EXPECT_TRUE(Active(gm->resetButton)) << "driving again";
  Park();
  ASSERT_EQ(gm->currentTask, 3);
  EXPECT_FALSE(Active(gm->resetButton));
  gm->StartNewTask();
  EXPECT_FALSE(Active(gm->resetButton)) << "the water supply hides it itself";
}

// One row of the paint test: a texel count, the percentage it must read as, and what that reading
// sets off. Unlike in the polish rows, a finished case expects the button to be hidden.
struct PaintCase {
  uint64_t counted;  // of 10000 texels, read with two decimals on a body covering half the texture
  float percent;
  bool completeShown;
  bool finished;
};

class PaintTest : public ChainTest, public ::testing::WithParamInterface<PaintCase> {};

// Sets up the paint task, checks what it shows, then feeds one coverage reading and lets the
// controller act on it in a single frame.
TEST_P(PaintTest, CoveragePercentRoundsBeforeItIsTested) {
  const PaintCase c = GetParam();
  gm->paintDragArea = Panel("PaintDragArea");
  gm->completePaintButton = Panel("CompletePaintButton");
  gm->redPaint = Panel("RedPaint");
  gm->greenPaint = Panel("GreenPaint", true);
  gm->bluePaint = Panel("BluePaint", true);
  auto* counterBox = engine().CreateObject("CounterBox");
  auto* counterObj = engine().CreateObject("Counter", &counterBox->transform());
  // The controller is given the counter but has to show and hide the box around it, so the parent
  // starts hidden and is what the checks look at.
  counterBox->SetActive(false);
  gm->p3dChangeCounterText = counterObj->AddComponent<platform::ChangeCounterText>();
  // The reading is fed by hand: the counter's own per-frame refresh stays off.
  gm->p3dChangeCounterText->SetEnabled(false);
  gm->p3dChangeCounterText->decimalPlaces = 2;
  auto* rotate = camera->gameObject().AddComponent<TouchVehicleRotate>();
  // Disabled here so that the later check proves the paint task turned it on and aimed it at the
  // painted vehicle.
  rotate->SetEnabled(false);
  Task paint = MakeTask(TaskType::Paint, "Painted");
  paint.controlType = ControlType::NPC;
  paint.meshUtilization = 0.5f;
  paint.targetColor = PaintColor::Red;
  paint.vehicleToDrive = MakeTemplate("paint", {{"name", "PaintCar"}});
  UseChain({MakeTask(TaskType::Park), paint, MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "Paint Vehicle");
  EXPECT_FLOAT_EQ(gm->p3dChangeCounterText->meshUtilization, 0.5f);
  EXPECT_TRUE(counterBox->activeSelf());
  EXPECT_TRUE(gm->isPainting);
  EXPECT_TRUE(Active(gm->paintDragArea));
  EXPECT_TRUE(Active(gm->redPaint));
  EXPECT_FALSE(Active(gm->greenPaint));
  EXPECT_FALSE(Active(gm->bluePaint));
  EXPECT_TRUE(rotate->enabled());
  EXPECT_EQ(rotate->target.get(), &gm->paintVehicle->transform());

  gm->OnBeginPaintDrag();
  EXPECT_FALSE(Active(gm->paintDragArea));
  // The share of the texture is divided by the part the body covers: 2480 of 10000 is 24.8
  // percent, and over 0.5 that is 49.6, which rounds to 50.
  auto reading = platform::ChangeCounterText::Compute(c.counted, 10000, false, 2, 0.5f);
  EXPECT_FLOAT_EQ(reading.percent, c.percent);
  gm->p3dChangeCounterText->percent = reading.percent;
  // One frame is enough: the controller reads the percentage as it runs, and a finished paint task
  // moves on without the one-second wait.
  Frames(1);
  EXPECT_EQ(gm->currentTask, c.finished ? 2 : 1);
  EXPECT_EQ(Active(gm->completePaintButton), c.completeShown && !c.finished);
  if (c.finished) {
    EXPECT_FALSE(gm->isPainting);
    EXPECT_FALSE(counterBox->activeSelf());
    EXPECT_EQ(Field<TextRef>("taskSuccessText")->text, "Painted");
  }
}

// 49 and 50 lie on both sides of the offer. The two halves show rounding to the even neighbour,
// 98.5 down and 99.5 up; of the readings here only 100 finishes the task.
INSTANTIATE_TEST_SUITE_P(Coverage, PaintTest,
                         ::testing::Values(PaintCase{2470, 49, false, false},   // 49.4
                                           PaintCase{2480, 50, true, false},    // 49.6 reads 50
                                           PaintCase{4925, 98, true, false},    // 98.5 to even: 98
                                           PaintCase{4975, 100, true, true}));  // 99.5 to even: 100

class NoCompletionTest : public ChainTest, public ::testing::WithParamInterface<TaskType> {};

// Fuel and brush tasks in the middle of a chain do not move on when a finish is reported.
TEST_P(NoCompletionTest, AReportedFinishLeavesTheChainWhereItIs) {
  UseChain({MakeTask(TaskType::Park), MakeTask(GetParam()), MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, GetParam() == TaskType::Fuel ? "Fuel" : "Brush Vehicle");
  gm->TaskCompleted();
  // Longer than the second a parked vehicle takes to move on, so a delayed advance would be caught
  // too.
  Seconds(2);
  EXPECT_EQ(gm->currentTask, 1);
  EXPECT_FALSE(gm->isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Types, NoCompletionTest, ::testing::Values(TaskType::Fuel, TaskType::Brush));

// Each task type a level can name runs a kind of its own; a type added without its kind would fall
// to the kind that does nothing.
TEST_F(ChainTest, EveryTaskTypeRunsAKindOfItsOwn) {
  // A value no task type has yields the fallback kind. Kinds are compared by address, which
  // requires TaskKindOf to return the same object for the same type on every call.
  const TaskKind* none = &TaskKindOf(static_cast<TaskType>(-1));
  std::set<const TaskKind*> kinds;
  // The null pointer only carries the enum type to DescribeEnum. Walking the described values
  // brings a newly listed type into this check without an edit here.
  for (const auto& [name, value] : DescribeEnum(static_cast<TaskType*>(nullptr)).values) {
    const TaskKind* kind = &TaskKindOf(static_cast<TaskType>(value));
    EXPECT_NE(kind, none) << name;
    EXPECT_TRUE(kinds.insert(kind).second) << name << " shares its kind with another type";
  }
}

// A task type outside the list (damaged level data) sets nothing up, and a finish reported for it
// leaves the chain where it is.
TEST_F(ChainTest, ATaskOfAnUnknownTypeHoldsTheChain) {
  UseChain({MakeTask(TaskType::Park), MakeTask(static_cast<TaskType>(42)), MakeTask(TaskType::Park)});
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "");
  gm->TaskCompleted();
  // Both ways of reporting a finish are tried, and the wait after them covers the delay that
  // parking has.
  gm->VehicleParked();
  Seconds(2);
  EXPECT_EQ(gm->currentTask, 1);
  EXPECT_FALSE(gm->isGameOver);
}

TEST_F(ChainTest, FinishingTheLastTaskCompletesTheLevel) {
  // A brush task ignores a reported finish in the middle of a chain, but as the last task the same
  // report ends the level.
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Brush)});
  Park();
  gm->TaskCompleted();
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_EQ(Events("level_finish"), 1);
}

TEST_F(ChainTest, AParkedTruckIsScaledFromItsTemplateEveryTime) {
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Park), MakeTask(TaskType::Park)},
           Vehicle("Truck0", "Truck", 2));
  Park();
  // 2 times 1.35 is 2.7 after both parkings. Scaling from the current size instead would give
  // 3.645 the second time, and the truck would grow with every task.
  EXPECT_FLOAT_EQ(gm->vehicleTransform->localScale().x, 2 * 1.35f);
  Park();
  EXPECT_FLOAT_EQ(gm->vehicleTransform->localScale().x, 2 * 1.35f);
  EXPECT_EQ(gm->vehicleTransform->position(), TaskAt(1).endPos->position());
}

// The three modes differ in what they switch: NPC turns off the camera component and keeps its
// object, Invector turns off the whole object, and RCC brings back both along with the driving
// panel. The order matters, as each mode must undo what the one before it left.
TEST_F(ChainTest, ControlModes) {
  auto panel = Panel("RccControlPanel", true);
  gm->rccControlPanel = panel;
  UseChain({MakeTask(TaskType::Park)});
  gm->EnableNPC();
  EXPECT_TRUE(camera->gameObject().activeSelf());
  EXPECT_FALSE(Active(panel));
  EXPECT_FALSE(camera->enabled());
  gm->EnableInvectorCamera();
  EXPECT_FALSE(camera->gameObject().activeSelf());
  gm->EnableRCCCamera();
  EXPECT_TRUE(camera->gameObject().activeSelf());
  EXPECT_TRUE(Active(panel));
  EXPECT_TRUE(camera->enabled());
  EXPECT_EQ(camera->target.get(), gm->vehicleTransform.get());
}

TEST_F(ChainTest, AWashTaskBringsTheNextVehicleToTheServiceTruck) {
  gm->rccControlPanel = Panel("RccControlPanel", true);
  gm->gameplayPanel = Panel("GameplayPanel", true);
  gm->dirtMat = std::make_shared<platform::Material>();
  // The alpha starts at 0.25 so that the later value of 1 shows the wash task making the dirt
  // fully visible while keeping its colour.
  gm->dirtMat->SetColor("_Color", {0.4f, 0.3f, 0.2f, 0.25f});
  Task wash = MakeTask(TaskType::Wash, "Clean");
  wash.vehicleToDrive = Vehicle("Car0", "Car");
  UseChain({MakeTask(TaskType::Park), wash, MakeTask(TaskType::InstantiateTruck), MakeTask(TaskType::Park)});
  // The service truck: its parking point and its hand wash.
  auto* truck = engine().Instantiate(gm->trucksPrefabs[0]);
  auto* truckCar = truck->GetComponent<CarController>();
  truckCar->parkingPoint = Panel("TruckParkingPoint");
  auto* crew = engine().CreateObject("HandWash");
  // The object stays inactive while its components are added and the handler is switched off, so
  // the handler is already disabled when the object becomes active. Finding it enabled later is
  // then the work of the parking.
  crew->SetActive(false);
  crew->AddComponent<platform::Animator>();
  auto* handler = crew->AddComponent<WashingHandler>();
  handler->SetEnabled(false);
  crew->SetActive(true);
  truckCar->washingHandler = handler;
  // Has to be set before Park, because the wash task shows the parking point of this truck as it
  // starts.
  gm->truckTransform = &truck->transform();
  platform::Transform* first = gm->vehicleTransform.get();
  Park();
  ASSERT_EQ(gm->currentTask, 1);
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "Wash Your Vehicle");
  EXPECT_TRUE(Active(truckCar->parkingPoint));
  EXPECT_EQ(gm->vehicleTransform->gameObject().name(), "Car0");
  EXPECT_EQ(gm->vehicleTransform->position(), wash.startPos->position());
  EXPECT_NE(gm->vehicleTransform.get(), first);
  EXPECT_EQ(gm->dirtMat->GetColor("_Color"), (platform::Color{0.4f, 0.3f, 0.2f, 1}));
  EXPECT_FALSE(Body()->isKinematic);

  // Reported directly instead of through Park: parking for a wash takes effect within the call,
  // and it starts the washing rather than moving the chain on.
  gm->VehicleParked();
  EXPECT_TRUE(Body()->isKinematic);
  EXPECT_EQ(gm->vehicleTransform->position(), wash.endPos->position());
  EXPECT_FALSE(Active(gm->rccControlPanel));
  EXPECT_FALSE(Active(gm->gameplayPanel));
  EXPECT_TRUE(handler->enabled());
  EXPECT_FALSE(Active(truckCar->parkingPoint));
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(camera->transform().position(), wash.cameraPos->position());

  // The hand wash reports the end; the washed car goes and the player's truck comes.
  platform::Ref<platform::Transform> washed = gm->vehicleTransform;
  gm->TaskCompleted();
  Frames(1);
  EXPECT_FALSE(washed);
  // The wash is task 1, and the truck task after it ends at once, so a single report leads to task
  // 3.
  EXPECT_EQ(gm->currentTask, 3);
  EXPECT_EQ(gm->vehicleTransform->gameObject().name(), "Truck0");
  EXPECT_EQ(Field<TextRef>("taskSuccessText")->text, "Clean");
}

TEST_F(ChainTest, TheRepairControlHoldsTheRepair) {
  gm->repairButton = WithHint("RepairButton");
  Task repair = MakeTask(TaskType::Repair);
  repair.controlType = ControlType::NPC;
  repair.vehicleToDrive =
      MakeTemplate("dented", {{"name", "DentedCar"}, {"components", {{{"type", "DentingVehicle"}}}}});
  UseChain({MakeTask(TaskType::Park), repair, MakeTask(TaskType::Park)});
  Park();
  ASSERT_TRUE(gm->dentingVehicle);
  auto* worker = engine().CreateObject("Worker")->AddComponent<platform::Animator>();
  // The template has no worker, so one is attached after the spawn; the repair control must then
  // drive its animation through the vehicle.
  gm->dentingVehicle->workerAnimator = worker;
  EXPECT_EQ(Field<TextRef>("currentTaskText")->text, "Repair Vehicle");
  EXPECT_TRUE(Active(gm->repairButton));
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(camera->transform().position(), repair.cameraPos->position());
  gm->OnRepairDown();
  EXPECT_TRUE(gm->dentingVehicle->repairNow);
  EXPECT_TRUE(worker->GetBool("work"));
  EXPECT_FALSE(HintActive(gm->repairButton));
  // Letting go stops the work but does not finish the repair; the chain moves on with the separate
  // report below.
  gm->OnRepairUp();
  EXPECT_FALSE(gm->dentingVehicle->repairNow);
  EXPECT_FALSE(worker->GetBool("work"));
  gm->TaskCompleted();
  Frames(1);
  EXPECT_FALSE(gm->repairVehicle);
  EXPECT_FALSE(Active(gm->repairButton));
  EXPECT_EQ(gm->currentTask, 2);
}

TEST_F(ChainTest, TheMakeoverEndsTheLevelThreeSecondsAfterItIsDone) {
  Field<ObjectRef>("paintPanel") = Panel("PaintPanel", true);
  UseChain({MakeTask(TaskType::Park), MakeTask(TaskType::Fuel)});
  // Called while the chain is still on its first task: the makeover ends the level whatever tasks
  // are left.
  gm->DoneMakeover();
  EXPECT_FALSE(Active(Field<ObjectRef>("paintPanel")));
  // 2.95 s and then 0.1 s put one check on each side of the three-second mark.
  Seconds(2.95);
  EXPECT_FALSE(gm->isGameOver);
  Seconds(0.1);
  EXPECT_TRUE(gm->isGameOver);
}

TEST_F(ChainTest, EnablingTheCarReleasesItWithoutDamage) {
  Field<ObjectRef>("damageObj") = Panel("Damage", true);
  UseChain({MakeTask(TaskType::Park)});
  auto* vc = gm->vehicleTransform->gameObject().AddComponent<platform::VehicleController>();
  // Held still first, so that the check after EnableCar shows a real release.
  Body()->isKinematic = true;
  gm->EnableCar();
  EXPECT_FALSE(Body()->isKinematic);
  EXPECT_FALSE(Active(Field<ObjectRef>("damageObj")));
  EXPECT_FALSE(vc->useDamage);
}

}  // namespace
