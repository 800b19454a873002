// A turntable: turns its target by horizontal drags, or slowly by itself when idle, while a camera
// pivot follows the target's rotation smoothly. Where an orbit camera shares the screen
// (`dragCamera`), its drags are its own: the turntable holds still while the camera is dragged.
#pragma once

#include "platform/engine/engine.h"
#include "vehicles/camera_rotate.h"

class CamRotate final : public platform::Component {
 public:
  platform::Ref<platform::Transform> camObj;
  platform::Ref<platform::Transform> target;
  float speed = 0;  // idle turn, degrees per second
  platform::Vec3 prevPos{0, 0, 0};
  platform::Ref<CameraRotate> dragCamera;

  static void Describe(platform::TypeInfo<CamRotate>& t) {
    t.field("camObj", &CamRotate::camObj)
        .field("target", &CamRotate::target)
        .field("speed", &CamRotate::speed)
        .field("prevPos", &CamRotate::prevPos)
        .field("dragCamera", &CamRotate::dragCamera);
  }

 protected:
  void Update() override;
};
