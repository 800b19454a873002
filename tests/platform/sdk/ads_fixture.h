// A hub with predictable networks: every load fills after 1 s, every shown ad stays up 2 s.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/ads_hub.h"

namespace platform::sdk::testing {

inline AdsConfig PredictableConfig() {
  AdsConfig c;
  for (auto& network : c.formats)
    for (auto& f : network) {
      f.fill = 1.0;
      f.loadDelay = 1.0f;
      f.showDuration = 2.0f;
      f.outcome = Outcome::Finished;
      f.rewardType = "coins";
      f.rewardAmount = 5;
    }
  return c;
}

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : hub(PredictableConfig(), 7) { AdsHub::SetCurrent(&hub); }
  ~AdsTest() override { AdsHub::SetCurrent(nullptr); }

  static constexpr float kFrame = 1.0f / 60.0f;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) hub.Tick(kFrame);
  }
  void Seconds(float t) { Frames(int(t / kFrame + 0.5f)); }

  AdsHub hub;
  std::vector<std::string> calls;  // what the handlers saw, in order
};

}  // namespace platform::sdk::testing
