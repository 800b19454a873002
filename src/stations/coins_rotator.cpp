/*
 * Lists the children once, at creation, then turns each one that still exists by 2 degrees per
 * 0.02-second frame.
 */
#include "stations/coins_rotator.h"

void CoinsRotator::OnCreate() {
  coins.clear();
  for (platform::Transform* child : transform().children()) coins.push_back(child);
}

void CoinsRotator::Update() {
  float degrees = kTurnRate * float(platform::Time::deltaTime());
  for (auto& coin : coins)
    if (platform::Transform* t = coin.get()) t->Rotate({0, degrees, 0});
}
