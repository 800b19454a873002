// Spins a brush or a tyre machine's wheel while enabled; the stations switch it on and leave it on.
#pragma once

#include "platform/engine/engine.h"

namespace game {

SB_ENUM(RotateDirection, Left = 0, Up = 1, Forward = 2)

class Blades final : public platform::Component {
 public:
  platform::Ref<platform::Transform> centerpoint;
  RotateDirection rotateDirection = RotateDirection::Up;

  static void Describe(platform::TypeInfo<Blades>& t) {
    t.field("centerpoint", &Blades::centerpoint).field("rotateDirection", &Blades::rotateDirection);
  }

  // Degrees per second of scaled time.
  static constexpr float kSpinRate = 600;

 protected:
  // Whatever the scene data named, the spin is about the blade's own position.
  void OnCreate() override { centerpoint = &transform(); }
  void Update() override;
};

}  // namespace game
