/*
 * On Escape or Pause, presses the back button of the first listed panel that is active, and looks
 * no further even if that press fails.
 */
#include "menus/menu_back_key.h"

#include "platform/input/input.h"

bool MenuBackKey::StepBack() {
  for (const BackStep& step : steps) {
    platform::SceneObject* panel = step.panel.get();
    if (!panel || !panel->activeInHierarchy()) continue;
    platform::Button* b = step.button.get();
    return b && b->Press();
  }
  return false;
}

void MenuBackKey::Update() {
  if (platform::Input::GetKeyDown("Escape") || platform::Input::GetKeyDown("Pause")) StepBack();
}
