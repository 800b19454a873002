/*
 * Turns a held pointer's horizontal distance from the screen centre into a spin rate for the
 * target.
 */
#include "vehicles/touch_vehicle_rotate.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace game {

void TouchVehicleRotate::OnStart() {
  // Integer halving, as the screen width is whole pixels.
  int width = platform::HasServices() ? platform::DeviceFacts().screenSize().width
                                      : int(platform::UiSystem::ActiveScreenSize().x);
  screenHalf = float(width / 2);
}

void TouchVehicleRotate::Turn(float pointerX, float dt) {
  diff = pointerX - screenHalf;
  // With screenHalf at 540, a pointer at 840 is 300 pixels out and gives 30 degrees per second,
  // while one at 570 falls inside the 50 pixel dead zone and gives none.
  if (std::abs(diff) < threshold) diff = 0;
  rotValue = diff / 10;
  if (target) target->Rotate(platform::Vec3(0, rotValue * dt, 0));
}

void TouchVehicleRotate::Update() {
  if (!platform::Input::GetMouseButton(0)) return;
  Turn(platform::Input::mousePosition().x, float(platform::Engine::Get().deltaTime()));
}

}  // namespace game
