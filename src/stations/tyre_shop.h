// The tyre bay: four machines and four air hoses slide to the wheels of the vehicle standing in the
// bay, take the wheels off, lift them, bring them back and put them on, then the level is won.
// Runs once, from the moment its object first becomes active; the player does nothing meanwhile.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/media/animator.h"

namespace game {

// Which world coordinates the machines and hoses copy from the wheels (TyreShop::PosDirection).
SB_ENUM(PosDirection, x = 0, y = 1, z = 2)

class TyreShop final : public platform::Component {
 public:
  using PosDirection = ::game::PosDirection;

  PosDirection posDirection = PosDirection::x;
  platform::Ref<platform::Transform> frontLeftObj, rearLeftObj, frontRightObj, rearRightObj;
  platform::Ref<platform::Transform> frontLeftPipe, frontRightPipe, rearLeftPipe, rearRightPipe;
  platform::Ref<platform::Animator> tyresAnimator;
  platform::Seconds waitOneSec{1};
  platform::EndOfFrame waitFrame{};
  platform::Vec3 frontLeftPos{0, 0, 0}, frontRightPos{0, 0, 0}, rearLeftPos{0, 0, 0}, rearRightPos{0, 0, 0};
  platform::Vec3 frontLeftPipePos{0, 0, 0}, frontRightPipePos{0, 0, 0}, rearLeftPipePos{0, 0, 0},
      rearRightPipePos{0, 0, 0};
  // The end of the tyre change, which is the level's whole job.
  platform::Event onFinished = platform::LiveEvent("GameManager", "MissionComplete");

  static void Describe(platform::TypeInfo<TyreShop>& t);

  platform::Routine ProcessTyresChange();
  // The tyre change is under way (from the first move to the end of the level's job).
  bool working() const { return working_; }

  static constexpr float kMoveStep = 0.05f;  // units per move step
  static constexpr int kMoveSteps = 100;     // move steps in one run
  static constexpr float kLift = 5;          // how high the machines lift the wheels

  // The target of a machine or hose at `own`, for the wheel at `wheel`.
  static platform::Vec3 Target(PosDirection d, const platform::Vec3& wheel, const platform::Vec3& own);

 protected:
  void OnStart() override { StartRoutine(ProcessTyresChange()); }

 private:
  // One run of move steps on the four machines (and the four hoses with `withPipes`), each step
  // followed by the end of its frame.
  platform::Routine MoveRun(bool withPipes);
  void Machines(void (*f)(platform::Transform&, bool), bool on);

  bool working_ = false;
};

}  // namespace game
