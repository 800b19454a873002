// On the gameplay camera: while the Paint task points it at the paint vehicle, a finger held left
// or right of the screen centre spins that vehicle, faster the further out it is.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class TouchVehicleRotate final : public platform::Component {
 public:
  platform::Ref<platform::Transform> target;
  float screenHalf = 0;
  float rotValue = 0;  // degrees per second
  float diff = 0;      // pixels from the centre
  float threshold = 50;

  static void Describe(platform::TypeInfo<TouchVehicleRotate>& t) {
    t.field("target", &TouchVehicleRotate::target)
        .field("screenHalf", &TouchVehicleRotate::screenHalf)
        .field("rotValue", &TouchVehicleRotate::rotValue)
        .field("diff", &TouchVehicleRotate::diff)
        .field("threshold", &TouchVehicleRotate::threshold);
  }

  // One frame of turning for a pointer at screen x held for dt seconds.
  void Turn(float pointerX, float dt);

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace game
