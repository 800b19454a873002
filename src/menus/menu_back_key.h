// Escape (and the gamepad's B and Back buttons, which the window reports as Escape and Pause) steps back
// the way the screens' own back buttons do: the topmost open overlay closes, the level list and
// showroom step back, and on the main menu the quit confirmation opens.
#pragma once

#include <vector>

#include "menus/menu_ui.h"
#include "platform/ui/button.h"

namespace game {

// One screen the key can step back from, and the button that does it there. A screen without a
// button holds the key (the consent must be answered; a loading level cannot be left).
struct BackStep {
  menu_ui::ObjectRef panel;
  platform::Ref<platform::Button> button;

  static void Describe(platform::TypeInfo<BackStep>& t) {
    t.field("panel", &BackStep::panel).field("button", &BackStep::button);
  }
};

class MenuBackKey final : public platform::Component {
 public:
  // Topmost first: the first open screen takes the key.
  std::vector<BackStep> steps;

  static void Describe(platform::TypeInfo<MenuBackKey>& t) {
    t.field("steps", &MenuBackKey::steps).method("StepBack", &MenuBackKey::StepBack);
  }

  // Presses the back button of the topmost open screen; false when no screen took it.
  bool StepBack();

 protected:
  void Update() override;
};

}  // namespace game
