// The name of a station's own work, for the HUD caption of the task that shows the station. A
// task that only frames stationary work (the tyre bay, the mechanic) would otherwise read as
// the generic caption of its task type.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace game {

class TaskCaption final : public platform::Component {
 public:
  std::string key;  // a text of the translation table

  static void Describe(platform::TypeInfo<TaskCaption>& t) { t.field("key", &TaskCaption::key); }
};

}  // namespace game
