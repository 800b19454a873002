// The repair worker: walks the path authored in the level, stops to work at fixed moments,
// restores the player's vehicle through its own damage model and completes the level.
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/media/animator.h"
#include "platform/packages/driving/spline_mover.h"

namespace game {

class WorkerRepair final : public platform::Component {
 public:
  platform::Ref<platform::Animator> animator;
  platform::Ref<platform::SplineMover> splineMove;
  platform::Seconds wait{1};
  // The end of the repair, which is the level's whole job.
  platform::Event onFinished = platform::LiveEvent("GameManager", "MissionComplete");

  static void Describe(platform::TypeInfo<WorkerRepair>& t) {
    t.field("animator", &WorkerRepair::animator)
        .field("splineMove", &WorkerRepair::splineMove)
        .field("onFinished", &WorkerRepair::onFinished);
  }

  platform::Routine MoveCoroutine();
  // The worker is about the repair (from the first step to the end of the level's job).
  bool working() const { return working_; }

 protected:
  void OnCreate() override;

 private:
  void State(int s);
  void Pause();
  void Resume();

  bool working_ = false;
};

}  // namespace game
