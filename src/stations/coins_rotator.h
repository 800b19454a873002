// Turns the coins of a group (the holder's direct children) about their own up axes. A collected
// coin stays in the list and turns unseen.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

namespace game {

class CoinsRotator final : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Transform>> coins;

  static void Describe(platform::TypeInfo<CoinsRotator>& t) { t.field("coins", &CoinsRotator::coins); }

  // Degrees per second of scaled time.
  static constexpr float kTurnRate = 100;

 protected:
  void OnCreate() override;
  void Update() override;
};

}  // namespace game
