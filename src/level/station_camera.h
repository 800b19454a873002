// A viewpoint for stationary work that its task gives no camera pose of its own (the
// drive-through wash): when the station's object becomes active with its task, the gameplay
// camera is put at `pose`, from where the player watches the work; the task's NPC control keeps
// it there.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class StationCamera final : public platform::Component {
 public:
  platform::Ref<platform::Transform> pose;

  static void Describe(platform::TypeInfo<StationCamera>& t) { t.field("pose", &StationCamera::pose); }

 protected:
  void OnEnable() override;
};

}  // namespace game
