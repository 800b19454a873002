// The hand wash done by the service truck's crew. Disabled in the truck's template; enabling it
// (the level controller does, once the dirty vehicle is parked at the truck) runs one full wash,
// after which it disables itself and reports the task done through `onFinished` (bound in scene
// data; by default to the running level's GameManager.TaskCompleted).
#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/media/animator.h"

namespace game {

class WashingHandler final : public platform::Component {
 public:
  platform::Ref<platform::Animator> animator;
  platform::Color dirtColor{1, 1, 1, 1};
  platform::Event onFinished = platform::LiveEvent("GameManager", "TaskCompleted");

  static void Describe(platform::TypeInfo<WashingHandler>& t) {
    t.field("animator", &WashingHandler::animator)
        .field("dirtColor", &WashingHandler::dirtColor)
        .field("onFinished", &WashingHandler::onFinished);
  }

  platform::Routine WashingProcess();

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void DirtAlpha(float a);
};

}  // namespace game
