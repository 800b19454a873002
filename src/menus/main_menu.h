// The main menu of the "home" scene. For now only its process-wide flag, which the next-level
// button of a level sets so that the menu opens on the level list once.
#pragma once

#include "platform/engine/engine.h"

class MainMenu final : public platform::Component {
 public:
  static inline platform::ProcessStatic<bool> isLevel{false};

  static void Describe(platform::TypeInfo<MainMenu>&) {}
};
