/*
 * Runs the repair visit as one timed routine, started when the component is created. MoveCoroutine
 * alternates between moving along the spline and standing still, changing the animator's state at
 * each switch. During its last working stop it repairs the level's vehicle, and at the end it
 * fires onFinished.
 */
#include "stations/worker_repair.h"

#include "core/level_link.h"
#include "platform/engine/required.h"
#include "platform/packages/driving/vehicle_controller.h"

namespace game {

void WorkerRepair::OnCreate() {
  animator = gameObject().GetComponent<platform::Animator>();
  splineMove = gameObject().GetComponent<platform::SplineMover>();
  StartRoutine(MoveCoroutine());
}

void WorkerRepair::State(int s) {
  if (SB_REQUIRED(animator)) animator->SetInteger("state", s);
}

void WorkerRepair::Pause() {
  if (SB_REQUIRED(splineMove)) splineMove->Pause();
}

void WorkerRepair::Resume() {
  if (SB_REQUIRED(splineMove)) splineMove->Resume();
}

// The stops are set by elapsed time, not by position on the path: with wait at 1 second the run
// takes 35 waits plus 0.4, or 35.4 seconds. Changing a count or the mover's speed shifts where the
// worker halts.
platform::Routine WorkerRepair::MoveCoroutine() {
  const platform::Seconds shortWait{0.4};
  working_ = true;
  // Walk to the vehicle.
  State(1);
  if (SB_REQUIRED(splineMove)) splineMove->StartMoving();
  for (int i = 0; i < 5; ++i) co_await wait;
  Pause();
  State(2);
  for (int i = 0; i < 3; ++i) co_await wait;
  Resume();
  State(1);
  for (int i = 0; i < 3; ++i) co_await wait;
  co_await shortWait;
  // First round of work.
  Pause();
  State(3);
  for (int i = 0; i < 6; ++i) co_await wait;
  Resume();
  State(1);
  for (int i = 0; i < 7; ++i) co_await wait;
  // Second round: the vehicle comes out of it whole.
  Pause();
  State(3);
  for (int i = 0; i < 2; ++i) co_await wait;
  if (LevelLink* level = LevelLink::Current(); level && level->vehicleTransform())
    if (auto* vc = level->vehicleTransform()->gameObject().GetComponent<platform::VehicleController>()) {
      vc->useDamage = true;
      vc->Repair();
    }
  for (int i = 0; i < 4; ++i) co_await wait;
  Resume();
  State(1);
  for (int i = 0; i < 5; ++i) co_await wait;
  Pause();
  State(0);
  // Cleared before the event, so a listener that asks working() already gets false.
  working_ = false;
  onFinished.Invoke();
}

}  // namespace game
