// The analytics component of a scene: a level-completion report built from its own scene data,
// for buttons and scripts that want one.
#pragma once

#include <string>

#include "analytics/report.h"
#include "platform/engine/engine.h"

namespace game {

class AnalyticsEvents final : public platform::Component {
 public:
  int level = 0;
  int score = 0;
  std::string reason;

  static void Describe(platform::TypeInfo<AnalyticsEvents>& t) {
    t.field("level", &AnalyticsEvents::level)
        .field("score", &AnalyticsEvents::score)
        .field("reason", &AnalyticsEvents::reason);
    t.method("SendEvent", &AnalyticsEvents::SendEvent);
  }

  void SendEvent() { analytics::Report("Levelcomp", {{"LevelNo", level}, {"Score", score}, {"Reason", reason}}); }
};

}  // namespace game
