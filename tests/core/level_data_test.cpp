// The content rules on a level's task chain: each fault names the task it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/game_fixture.h"
#include "core/level_data.h"

using namespace game;

namespace {

// Puts the type under test second, behind a default Task, and looks only for the
// stationary-control message. These bare tasks have no poses or objects set here, so other faults
// CheckTaskChain may report do not count.
bool RefusedAsStationary(TaskType type, ControlType control) {
  TaskHandler h;
  Task park;
  h.tasks = {park, Task{}};
  h.tasks[1].taskType = type;
  h.tasks[1].controlType = control;
  auto errors = CheckTaskChain(h);
  return std::any_of(errors.begin(), errors.end(),
                     [](const std::string& e) { return e.find("stationary task must not") != std::string::npos; });
}

// Each type is tried with both controls, since the rule is about the pair: Repair driven as a
// Vehicle is refused, Repair done as an NPC is not.
TEST(LevelData, StationaryTasksMustNotDrive) {
  for (TaskType t : {TaskType::Repair, TaskType::WaterSupply, TaskType::Polish, TaskType::Paint}) {
    SCOPED_TRACE(int(t));
    EXPECT_TRUE(RefusedAsStationary(t, ControlType::Vehicle));
    EXPECT_FALSE(RefusedAsStationary(t, ControlType::NPC));
  }
  // False means only that this one message is absent, not that the chain passes every rule.
  EXPECT_FALSE(RefusedAsStationary(TaskType::Park, ControlType::Vehicle));
  EXPECT_FALSE(RefusedAsStationary(TaskType::Brush, ControlType::Vehicle));
}

// A scene with something to point at: the chains below refer to it wherever a rule does not
// care, so that each case breaks exactly one rule.
class ChainRules : public testing_support::GameFixture {
 protected:
  // The base SetUp must run first, as it creates the game that engine() reads. The point and the
  // car are made once here and Relaunch does not renew them, so a test that relaunches must not go
  // on using them.
  void SetUp() override {
    GameFixture::SetUp();
    point = engine().CreateObject("Point");
    point->AddComponent<platform::Animator>();
    std::string err;
    car = platform::Template(engine().templates().Get("vehicles/car0", &err));
  }

 public:
  // Sets the poses and objects whatever the type, so that a case can break one rule by clearing
  // one field of a sound task.
  Task Make(TaskType type) {
    Task t;
    t.taskType = type;
    t.startPos = t.endPos = t.cameraPos = t.truckPos = &point->transform();
    t.taskObj = t.optionalTaskObj = point;
    t.driverAnimator = point->GetComponent<platform::Animator>();
    // Park and Wash are driven; everything else gets NPC, or the stationary types would raise the
    // control fault in every chain.
    t.controlType = type == TaskType::Park || IsDriving(type) ? ControlType::Vehicle : ControlType::NPC;
    if (type == TaskType::Wash || type == TaskType::Repair || type == TaskType::Polish || type == TaskType::Paint)
      t.vehicleToDrive = car;
    return t;
  }
  static bool IsDriving(TaskType t) { return t == TaskType::Wash; }

  // Public because the case table calls it through a ChainRules&, which a test class derived from
  // the fixture may not do with a protected member. Tasks keep the order of the list, so index 1
  // in a case is the second type given.
  TaskHandler Chain(std::initializer_list<TaskType> types, VehicleType start = VehicleType::Van) {
    TaskHandler h;
    h.levelTime = 120;
    h.startingVehicleType = start;
    h.conversatoin = {"Hello."};
    for (TaskType t : types) h.tasks.push_back(Make(t));
    return h;
  }

  platform::SceneObject* point = nullptr;
  platform::Template car;
};

TEST_F(ChainRules, SoundChainsPass) {
  using enum TaskType;
  EXPECT_EQ(CheckTaskChain(Chain({Park})), std::vector<std::string>{});
  // A Car start needs the Wash first and a spawn right after it; Park then follows for the spawned
  // truck.
  EXPECT_EQ(CheckTaskChain(Chain({Wash, InstantiateTruck, Park, WaterSupply}, VehicleType::Car)),
            std::vector<std::string>{});
  // Polish may stand in mid-chain, unlike Brush and Fuel, which the fault cases below allow only
  // at the end.
  EXPECT_EQ(CheckTaskChain(Chain({Park, Polish, InstantiateTruck, Park, WaterSupply}, VehicleType::Truck)),
            std::vector<std::string>{});
  EXPECT_EQ(CheckTaskChain(Chain({Park, Fuel})), std::vector<std::string>{});
}

TEST_F(ChainRules, EachFaultNamesItsTask) {
  using enum TaskType;
  struct Case {
    const char* what;
    // Takes the fixture as an argument because the lambdas capture nothing; each chain is built
    // only when the loop reaches its case.
    std::function<TaskHandler(ChainRules&)> chain;
    std::string expected;  // the start of the error line
  };
  const Case cases[] = {
      {"first task neither Park nor Wash", [](ChainRules& f) { return f.Chain({Repair}); },
       "task 0 (Repair): the first task must be Park"},
      {"Wash first without the Car start", [](ChainRules& f) { return f.Chain({Wash}, VehicleType::Truck); },
       "task 0 (Wash): the first task must be Park"},
      {"Car start without a Wash", [](ChainRules& f) { return f.Chain({Park}, VehicleType::Car); },
       "task 0 (Park): a level starting with a Car must begin with a Wash task"},
      {"Wash not followed by a spawn",
       [](ChainRules& f) {
         return f.Chain({Wash, Park}, VehicleType::Car);
       },
       "task 0 (Wash): a Wash that is not last must be followed by a spawn task"},
      {"chain ending with a spawn",
       [](ChainRules& f) {
         return f.Chain({Park, InstantiateVan});
       },
       "task 1 (InstantiateVan): the chain must not end with a spawn task"},
      {"Brush before the end",
       [](ChainRules& f) {
         return f.Chain({Park, Brush, Park});
       },
       "task 1 (Brush): a stationary station task must be the last of its chain"},
      {"Fuel before the end",
       [](ChainRules& f) {
         return f.Chain({Park, Fuel, Polish});
       },
       "task 1 (Fuel): a stationary station task must be the last of its chain"},
      {"Repair without a camera pose",
       [](ChainRules& f) {
         auto h = f.Chain({Park, Repair});
         h.tasks[1].cameraPos = nullptr;
         return h;
       },
       "task 1 (Repair): needs a cameraPos"},
      {"WaterSupply without a camera pose",
       [](ChainRules& f) {
         auto h = f.Chain({Park, WaterSupply});
         h.tasks[1].cameraPos = nullptr;
         return h;
       },
       "task 1 (WaterSupply): needs a cameraPos"},
      {"Paint without a vehicle",
       [](ChainRules& f) {
         auto h = f.Chain({Park, Paint});
         h.tasks[1].vehicleToDrive = {};
         return h;
       },
       "task 1 (Paint): needs a vehicleToDrive"},
      {"Paint covering nothing",
       [](ChainRules& f) {
         auto h = f.Chain({Park, Paint});
         // The range is open at 0 and closed at 1, so 0 is the nearest value that must be refused.
         h.tasks[1].meshUtilization = 0;
         return h;
       },
       "task 1 (Paint): meshUtilization must be in (0, 1]"},
      {"two jobs without job 2 content",
       [](ChainRules& f) {
         auto h = f.Chain({Park, Park});
         h.hasTwoOptions = true;
         // Both tasks had the object from Make, so only task 1 is at fault and the message must
         // carry its index.
         h.tasks[1].optionalTaskObj = nullptr;
         return h;
       },
       "task 1 (Park): a two-job level needs optionalTaskObj"},
      {"spawn task without a pose",
       [](ChainRules& f) {
         auto h = f.Chain({Wash, InstantiateTruck, Park}, VehicleType::Car);
         h.tasks[1].startPos = nullptr;
         return h;
       },
       "task 1 (InstantiateTruck): a spawn task needs a startPos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto errors = CheckTaskChain(c.chain(*this));
    // Stops the test before errors.front() below could be called on an empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the task's index, its type and the beginning of the rule must all agree.
      return e.rfind(c.expected, 0) == 0;
    })) << errors.front();
  }
}

// With a Car start the kind comes from the vehicle spawned after the Wash, here a Truck; the
// chains without a spawn give their starting type.
TEST_F(ChainRules, ShowroomKindOfALevel) {
  using enum TaskType;
  EXPECT_EQ(LevelVehicleKind(Chain({Wash, InstantiateTruck, Park}, VehicleType::Car)), VehicleType::Truck);
  EXPECT_EQ(LevelVehicleKind(Chain({Park, Fuel}, VehicleType::Quad)), VehicleType::Quad);
  EXPECT_EQ(LevelVehicleKind(Chain({Park}, VehicleType::Van)), VehicleType::Van);
}

}  // namespace
