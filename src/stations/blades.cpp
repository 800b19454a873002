/*
 * Turns the blade each frame about one fixed axis picked by its direction setting.
 */
#include "stations/blades.h"

namespace game {

void Blades::Update() {
  platform::Vec3 axis;
  switch (rotateDirection) {
    case RotateDirection::Left: axis = {-1, 0, 0}; break;
    case RotateDirection::Up: axis = {0, 1, 0}; break;
    case RotateDirection::Forward: axis = {0, 0, 1}; break;
    default: return;  // an unknown direction leaves the blade still
  }
  platform::Vec3 pivot = centerpoint ? centerpoint->position() : transform().position();
  // Scaling by frame time keeps the speed independent of frame rate: 0.02 seconds gives 12
  // degrees.
  transform().RotateAround(pivot, axis, kSpinRate * float(platform::Time::deltaTime()));
}

}  // namespace game
