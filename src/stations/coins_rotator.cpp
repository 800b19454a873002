#include "stations/coins_rotator.h"

namespace game {

void CoinsRotator::OnCreate() {
  coins.clear();
  for (platform::Transform* child : transform().children()) coins.push_back(child);
}

void CoinsRotator::Update() {
  // Every coin turns by the same angle: one quaternion for all of them.
  const platform::Quat turn = platform::EulerToQuat({0, kTurnRate * float(platform::Time::deltaTime()), 0});
  for (auto& coin : coins)
    if (platform::Transform* t = coin.get()) t->RotateLocal(turn);
}

}  // namespace game
